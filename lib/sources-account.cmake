# Account pages: the account page and its actions, settings, the contact
# form, help and information pages and the first-run pages. The contact hub
# is a main page and lives with the home pages.
set(_account_core Forms/AccountActions.cpp Forms/AccountActions.h)
foreach(_file IN LISTS _account_core)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_file})
    target_sources(appcore PRIVATE ${_file})
  endif()
endforeach()
file(GLOB _account_pages CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/Forms/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Forms/*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/Screen/Onboarding/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Screen/Onboarding/*.h)
list(REMOVE_ITEM _account_pages ${CMAKE_CURRENT_SOURCE_DIR}/Forms/AccountActions.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Forms/AccountActions.h)
foreach(_file Account.cpp Account.h)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_file})
    list(APPEND _account_pages ${CMAKE_CURRENT_SOURCE_DIR}/${_file})
  endif()
endforeach()
if(_account_pages)
  target_sources(appgui PRIVATE ${_account_pages})
endif()
