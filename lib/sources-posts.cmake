# The social feed and posts: post records and the like request, the feed,
# its cards and headers, post details and the new post.
target_sources(appcore PRIVATE
  Screen/Posts/PostItem.cpp Screen/Posts/PostItem.h
  Screen/Posts/LikeRequest.cpp Screen/Posts/LikeRequest.h
)
file(GLOB _posts_screens CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Screen/Posts/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Screen/Posts/*.h)
list(REMOVE_ITEM _posts_screens
  ${CMAKE_CURRENT_SOURCE_DIR}/Screen/Posts/PostItem.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Screen/Posts/PostItem.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Screen/Posts/LikeRequest.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Screen/Posts/LikeRequest.h)
target_sources(appgui PRIVATE ${_posts_screens})
