# Home pages: the home tabs, the explore page and its blocks, news and events
# lists and details; with the pieces every list screen shares (the network
# picture, the scroll-bar adaptor, pull to refresh and the page's keys, the
# loading strip and shine, the wrapping row, the horizontal pager, the screen
# registry and the picture flight).
target_sources(appcore PRIVATE
  Home/HomeRecords.cpp Home/HomeRecords.h
)
set(_home_shared
  Widget/CachedNetworkImage.cpp Widget/CachedNetworkImage.h
  Widget/ScrollBarAdaptor.cpp Widget/ScrollBarAdaptor.h
  Widget/PullToRefresh.cpp Widget/PullToRefresh.h
  Widget/PageKeys.cpp Widget/PageKeys.h
  Widget/LoadingStrip.cpp Widget/LoadingStrip.h
  Widget/ListFooter.cpp Widget/ListFooter.h
  Widget/VirtualColumn.cpp Widget/VirtualColumn.h
  Widget/LazyRows.cpp Widget/LazyRows.h
  Widget/Shimmer.cpp Widget/Shimmer.h
  Widget/FlowLayout.cpp Widget/FlowLayout.h
  Widget/TapTracker.h
  Widget/DotIndicator.cpp Widget/DotIndicator.h
  Widget/ConfettiBurst.cpp Widget/ConfettiBurst.h
  Widget/TabPages.cpp Widget/TabPages.h
  Widget/HorizontalPager.cpp Widget/HorizontalPager.h
  UI/ScreenRegistry.cpp UI/ScreenRegistry.h
  UI/HeroFlight.cpp UI/HeroFlight.h)
foreach(_file IN LISTS _home_shared)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_file})
    target_sources(appgui PRIVATE ${_file})
  endif()
endforeach()
file(GLOB _home_pages CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Home/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Home/*.h)
list(REMOVE_ITEM _home_pages ${CMAKE_CURRENT_SOURCE_DIR}/Home/HomeRecords.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Home/HomeRecords.h)
target_sources(appgui PRIVATE ${_home_pages})
