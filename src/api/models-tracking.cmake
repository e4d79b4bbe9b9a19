# Teams and members, response status and positions, and error tracking.
list(APPEND API_SOURCES
  ErrorTracking.h ErrorTracking.cpp
  ResponseStatus.h ResponseStatus.cpp
  Positions.h Positions.cpp
  EventPositions.h
  Team.h Team.cpp
  TeamMember.h TeamMember.cpp TeamMemberClaimLink.h
)
# Error tracking takes crash and hang diagnostics from the platform layer.
cmake_language(DEFER CALL target_link_libraries brindlecot_api PUBLIC brindlecot_platform)
