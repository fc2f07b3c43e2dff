# The social pages opened from posts, comments and videos: hashtags and likers.
file(GLOB _social_screens CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Screen/Social/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Screen/Social/*.h)
target_sources(appgui PRIVATE ${_social_screens})
