# Composite components built on the design foundation (response control, event card,
# rows, segmented control, step screens, brand views).
list(APPEND DESIGN_SOURCES
  BCComponentKit.h BCComponentKit.cpp
  BCTextLabel.h BCTextLabel.cpp
  BCSymbolLabel.h BCSymbolLabel.cpp
  BCAdaptiveGridLayout.h BCAdaptiveGridLayout.cpp
  BCSegmentedControl.h BCSegmentedControl.cpp
)
