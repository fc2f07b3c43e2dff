# Start-up, single instance, sign-in (form and QR image), log-out and the
# student switch, local notifications and their taps, the Windows main page
# with the update check.
target_sources(appcore PRIVATE
  NotificationController.cpp NotificationController.h
  Services/Data/SecureStoreTransaction.cpp Services/Data/SecureStoreTransaction.h
  Services/Platform/DateTimePicker.h
  Services/Platform/FilePicker.h
  Services/Platform/FreedesktopNotificationService.cpp Services/Platform/FreedesktopNotificationService.h
  Services/Platform/InstallerLauncher.cpp Services/Platform/InstallerLauncher.h
  Services/Platform/NotificationService.h
  Services/Platform/PlatformServices.cpp Services/Platform/PlatformServices.h
  Services/Platform/SingleInstance.cpp Services/Platform/SingleInstance.h
  Services/Update/AppUpdate.cpp Services/Update/AppUpdate.h
  Widget/SwapUserLogic.cpp Widget/SwapUserLogic.h
  login/LoginService.cpp login/LoginService.h
  login/logOut.cpp login/logOut.h
)
target_sources(appgui PRIVATE
  MyHomePageWindows.cpp MyHomePageWindows.h
  Services/Platform/QtDateTimePicker.cpp Services/Platform/QtDateTimePicker.h
  Services/Platform/QtFilePicker.cpp Services/Platform/QtFilePicker.h
  Widget/SwapUserScreen.cpp Widget/SwapUserScreen.h
  login/QrImageReader.cpp login/QrImageReader.h
  login/new_login.cpp login/new_login.h
)
# QR codes (the QR sign-in, the receipt check) are read by a plug-in loaded
# with the first code read.
target_sources(appcore PRIVATE Services/Qr/QrBackend.h Services/Qr/QrPlugin.cpp Services/Qr/QrPlugin.h)
# Windows: the installer's signature check and the notification area, plain
# Win32 units under the launcher and the notification service.
target_sources(appcore PRIVATE Services/Platform/InstallerTrust.h)
if(WIN32)
  target_sources(appcore PRIVATE
    Services/Platform/AuthenticodeVerifier.cpp Services/Platform/AuthenticodeVerifier.h
    Services/Platform/TrayBalloonNotifier.cpp Services/Platform/TrayBalloonNotifier.h
    Services/Platform/WindowsNotificationService.cpp Services/Platform/WindowsNotificationService.h)
  target_link_libraries(appcore PRIVATE wintrust crypt32 shell32)
endif()
