# Session values, secure store, slot lookup and the password cipher.
target_sources(appcore PRIVATE
  Services/Data/SessionKeys.cpp Services/Data/SessionKeys.h
  Services/Data/SecureStorage.cpp Services/Data/SecureStorage.h
  Services/Data/SessionRestore.cpp Services/Data/SessionRestore.h
  Services/Data/SessionIdentity.cpp Services/Data/SessionIdentity.h
  Services/Data/encrypt_data.cpp Services/Data/encrypt_data.h
  Services/Platform/KeychainSecureStore.cpp Services/Platform/KeychainSecureStore.h
  Services/Platform/BundledSecureStore.cpp Services/Platform/BundledSecureStore.h
  Widget/SwitchStudentSlots.cpp Widget/SwitchStudentSlots.h
)
