target_sources(appcore PRIVATE
  Controllers.cpp Controllers.h
  Services/AppServices.cpp Services/AppServices.h
  Services/Clock.cpp Services/Clock.h
  Services/WorkPool.cpp Services/WorkPool.h
  Services/FailureWords.cpp Services/FailureWords.h
  Services/Data/AppSettings.cpp Services/Data/AppSettings.h
  Services/Data/Preferences.cpp Services/Data/Preferences.h
  Services/Data/PrivateStorage.cpp Services/Data/PrivateStorage.h
  Services/Platform/SecureStoreBackend.cpp Services/Platform/SecureStoreBackend.h
  Model/SessionValues.cpp Model/SessionValues.h
  Services/Network/Json.cpp Services/Network/Json.h
  Services/Network/AddressParts.h
  Services/Network/FormBody.cpp Services/Network/FormBody.h
  Services/Network/HavloCacheHelper.cpp Services/Network/HavloCacheHelper.h
  Services/Network/Reader.cpp Services/Network/Reader.h
  Services/Network/Network.cpp Services/Network/Network.h
  Services/Network/AdminAnswer.cpp Services/Network/AdminAnswer.h
  Services/Network/MultipartForm.cpp Services/Network/MultipartForm.h
  Services/Network/StoredWrites.cpp Services/Network/StoredWrites.h
  Services/Network/LeftPageWrites.cpp Services/Network/LeftPageWrites.h
  Services/Network/WriteTransport.cpp Services/Network/WriteTransport.h
  Services/Translate/Translator.cpp Services/Translate/Translator.h
  Services/Translate/HttpsTranslator.cpp Services/Translate/HttpsTranslator.h
)
target_sources(appgui PRIVATE
  main.cpp main.h
)
