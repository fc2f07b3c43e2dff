# The comments and replies screens.
file(GLOB _comments_screens CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/Screen/Comments/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Screen/Comments/*.h)
target_sources(appgui PRIVATE ${_comments_screens})
