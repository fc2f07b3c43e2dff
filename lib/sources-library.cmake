# The student area: the announcement providers (core) and the hub, the
# announcement, homework and schedule screens, the cards and the video page.
target_sources(appcore PRIVATE
  Providers/Library/AdsShowProvider.cpp Providers/Library/AdsShowProvider.h
  Providers/Library/AdsShowAll_Provider.cpp Providers/Library/AdsShowAll_Provider.h
  Providers/Library/AdsShowClass_Provider.cpp Providers/Library/AdsShowClass_Provider.h
  Providers/Library/AdsShowStudent_Provider.cpp Providers/Library/AdsShowStudent_Provider.h
  Providers/Library/AdsShowSchedule_Provider.cpp Providers/Library/AdsShowSchedule_Provider.h
  Providers/Library/AdsShowHomework_Provider.cpp Providers/Library/AdsShowHomework_Provider.h
)
file(GLOB _library_pages CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/library/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/library/*.h)
target_sources(appgui PRIVATE ${_library_pages})
