target_sources(appcore PRIVATE
  localization/AppLocalizationsDelegate.cpp localization/AppLocalizationsDelegate.h
  localization/LanguageAr.cpp localization/LanguageAr.h
  localization/LanguageData.cpp localization/LanguageData.h
  localization/LanguageEn.cpp localization/LanguageEn.h
  localization/Languages.cpp localization/Languages.h
  localization/QtTranslations.cpp localization/QtTranslations.h)
