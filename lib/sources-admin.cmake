# The administration hub and the screens it opens that live in Admin/.
# Widget-free administration logic, when there is some, goes to appcore and
# is taken out of the globs below.
file(GLOB _admin_pages CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Admin/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/*.h)
target_sources(appgui PRIVATE ${_admin_pages})

# Payments: the records and money rules are widget-free (appcore); the
# screens and receipts are appgui.
set(_pay_core ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Pay/PaymentItem.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Pay/PaymentItem.h
              ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Pay/PayDashboardModel.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Pay/PayDashboardModel.h)
target_sources(appcore PRIVATE ${_pay_core})
file(GLOB _pay_pages CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Pay/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Admin/Pay/*.h)
list(REMOVE_ITEM _pay_pages ${_pay_core})
target_sources(appgui PRIVATE ${_pay_pages})
