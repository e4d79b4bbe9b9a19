# Tests of the composite components.
list(APPEND DESIGN_TEST_SOURCES
  SegmentedControlTest.cpp
  AdaptiveGridLayoutTest.cpp
  BrandTest.cpp
  StepScreenTest.cpp
  RSVPGroupTest.cpp
  RowsTest.cpp
  EventCardTest.cpp
)
