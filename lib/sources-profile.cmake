# The user profile: header, counts, follow and bell, the user's posts.
file(GLOB _profile_screens CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Screen/Profile/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Screen/Profile/*.h)
target_sources(appgui PRIVATE ${_profile_screens})
