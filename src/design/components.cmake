# Composite components built on the design foundation (response control, event card,
# rows, segmented control, step screens, brand views).
list(APPEND DESIGN_SOURCES
  BCComponentKit.h BCComponentKit.cpp
  BCDesktopTable.h BCDesktopTable.cpp BCPaintedTable.h BCPaintedTable.cpp BCPaintedTableAccessible.cpp
  BCRowMenuBinder.h BCRowMenuBinder.cpp
  BCDrawnRows.h BCDrawnRows.cpp
  BCKeptColumn.h BCKeptColumn.cpp
  BCCalendarTheme.h BCCalendarTheme.cpp
  BCTextLabel.h BCTextLabel.cpp
  BCClampedText.h BCClampedText.cpp
  BCOneLine.h BCOneLine.cpp
  BCElidedLabel.h BCElidedLabel.cpp
  BCCharacterLimit.h BCCharacterLimit.cpp
  BCRefusal.h BCRefusal.cpp
  BCSymbolLabel.h BCSymbolLabel.cpp
  BCDivider.h BCDivider.cpp
  BCAdaptiveGridLayout.h BCAdaptiveGridLayout.cpp
  BCBaselineRow.h BCBaselineRow.cpp
  BCCaret.h BCCaret.cpp
  BCMenuButton.h BCMenuButton.cpp
  BCMenuOpener.h BCMenuOpener.cpp
  BCSegmentedControl.h BCSegmentedControl.cpp
  BCBrand.h BCBrand.cpp BrandArtCore.h
  BCHeroField.h BCHeroField.cpp "BCHeroField+Step.cpp"
  BCRSVPGroup.h BCRSVPGroup.cpp
  BCRows.h BCRows.cpp "BCRows+Roster.cpp" "BCRows+Stats.cpp"
  BCEventCard.h BCEventCard.cpp
  brand/brand.qrc
  BCSpring.h BCSpring.cpp
)
