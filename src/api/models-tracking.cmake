# Error tracking.
list(APPEND API_SOURCES
  ErrorTracking.h ErrorTracking.cpp
)
# Error tracking takes crash and hang diagnostics from the platform layer.
cmake_language(DEFER CALL target_link_libraries brindlecot_api PUBLIC brindlecot_platform)
