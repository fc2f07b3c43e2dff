# The student area: the announcement providers (core) and the hub, the
# announcement, homework and schedule screens, the cards and the video page.
target_sources(appcore PRIVATE
  Providers/Library/AdsShowProvider.cpp Providers/Library/AdsShowProvider.h
  Providers/Library/AdsShowAll_Provider.cpp Providers/Library/AdsShowAll_Provider.h
  Providers/Library/AdsShowClass_Provider.cpp Providers/Library/AdsShowClass_Provider.h
  Providers/Library/AdsShowStudent_Provider.cpp Providers/Library/AdsShowStudent_Provider.h
  Providers/Library/AdsShowSchedule_Provider.cpp Providers/Library/AdsShowSchedule_Provider.h
  Providers/Library/AdsShowHomework_Provider.cpp Providers/Library/AdsShowHomework_Provider.h
  Providers/Library/StudentPdfListProvider.cpp Providers/Library/StudentPdfListProvider.h
  Providers/Library/Degree_Provider.cpp Providers/Library/Degree_Provider.h
  Providers/Library/Report_Provider.cpp Providers/Library/Report_Provider.h
  Providers/Library/Activities_Provider.cpp Providers/Library/Activities_Provider.h
  Providers/Library/UnitItem.cpp Providers/Library/UnitItem.h
  Providers/Library/Unit_Provider.cpp Providers/Library/Unit_Provider.h
  Providers/Library/Unit_Admin_Provider.cpp Providers/Library/Unit_Admin_Provider.h
  Providers/Library/Note_Provider.cpp Providers/Library/Note_Provider.h
)
file(GLOB _library_pages CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/library/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/library/*.h)
target_sources(appgui PRIVATE ${_library_pages})
