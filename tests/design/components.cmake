# Tests of the composite components.
list(APPEND DESIGN_TEST_SOURCES
  SegmentedControlTest.cpp
  AdaptiveGridLayoutTest.cpp
  BrandTest.cpp
  StepScreenTest.cpp
  RSVPGroupTest.cpp
  RowsTest.cpp
  EventCardTest.cpp
  PixelProbeTest.cpp
  DesktopTableTest.cpp
  DesktopTableHeadersTest.cpp
  DesktopTableNarrowTest.cpp
  KeptColumnTest.cpp
  RowKeysTest.cpp
  DrawnRowsTest.cpp
  RowWidgetKeysTest.cpp
  OneStopPanesTest.cpp
  MenuDialogKeysTest.cpp
)

# Smoke pass of the design gallery: every page renders in both appearances.
if(TARGET brindlecot_gallery)
  add_test(NAME gallery_smoke COMMAND brindlecot_gallery "${CMAKE_CURRENT_BINARY_DIR}/gallery-smoke")
  set_tests_properties(gallery_smoke PROPERTIES LABELS tools TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endif()
