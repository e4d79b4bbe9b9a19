list(APPEND API_TEST_SOURCES
  ErrorTrackingTest.cpp
)
# The collector in the error-tracking tests is a loopback HTTP server.
cmake_language(DEFER CALL target_link_libraries test_api PRIVATE Qt6::HttpServer brindlecot_platform)
