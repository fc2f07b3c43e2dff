# The administration hub and the screens it opens that live in Admin/.
# Widget-free administration logic, when there is some, goes to appcore and
# is taken out of the glob below.
file(GLOB _admin_pages CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Admin/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/*.h)
target_sources(appgui PRIVATE ${_admin_pages})
