# The application shell: router, root app, main shell, app bar and
# navigation, window title bar, themes, messages and dialogs.
target_sources(appcore PRIVATE
  Providers/Home_Provider.cpp Providers/Home_Provider.h
  Services/Scheduler.cpp Services/Scheduler.h
  UI/AnimationTiming.cpp UI/AnimationTiming.h
  UI/AssetFiles.cpp
  UI/PageTransition.cpp UI/PageTransition.h
  UI/Router.cpp UI/Router.h
  UI/route_noti.cpp UI/route_noti.h
  UI/ShellBranding.cpp UI/ShellBranding.h
  UI/ShellRules.cpp UI/ShellRules.h
  UI/Theme/AppTheme.cpp UI/Theme/AppTheme.h
  UI/Theme/FontFamilies.cpp UI/Theme/FontFamilies.h
  UI/Theme/color_scheme.cpp UI/Theme/color_scheme.h
  Widget/AnimatedTitleScript.cpp Widget/AnimatedTitleScript.h
)
target_sources(appgui PRIVATE
  HomeScreen.cpp HomeScreen.h
  MainMenu.cpp MainMenu.h
  Splash.cpp Splash.h
  myApp.cpp myApp.h
  Services/CustomShowDialog.cpp Services/CustomShowDialog.h
  Services/Messages/ConfirmationDialog.cpp Services/Messages/ConfirmationDialog.h
  Services/Messages/SendLatch.cpp Services/Messages/SendLatch.h
  Services/Messages/UnsavedChangesGuard.cpp Services/Messages/UnsavedChangesGuard.h
  Services/Messages/WriteNotice.cpp Services/Messages/WriteNotice.h
  Services/Platform/WindowManager.cpp Services/Platform/WindowManager.h
  Services/SnackBar_Message.cpp Services/SnackBar_Message.h
  UI/AppRouter.cpp UI/AppRouter.h
  UI/AppScope.cpp UI/AppScope.h
  UI/Assets.cpp UI/Assets.h UI/ImageDecoders.h
  UI/CustomError.cpp UI/CustomError.h
  UI/MyCustomScrollBehavior.cpp UI/MyCustomScrollBehavior.h
  UI/OpacityFade.cpp UI/OpacityFade.h
  UI/Navigator.cpp UI/Navigator.h
  UI/ShellContext.cpp UI/ShellContext.h
  UI/SlideRightRoute.cpp UI/SlideRightRoute.h
  UI/Theme/AppStyle.cpp UI/Theme/AppStyle.h
  UI/Theme/ThemeCrossfade.cpp UI/Theme/ThemeCrossfade.h
  Widget/AnimatedSchoolTitle.cpp Widget/AnimatedSchoolTitle.h
  Widget/CountBadge.cpp Widget/CountBadge.h
  Widget/CustomWindowTitleBar.cpp Widget/CustomWindowTitleBar.h
  Widget/ElidedLabel.cpp Widget/ElidedLabel.h
  Widget/RelativeTime.cpp Widget/RelativeTime.h
  Widget/EmptyPage.cpp Widget/EmptyPage.h
  Widget/LottieWidget.cpp Widget/LottieWidget.h
  Widget/NavigationButton.cpp Widget/NavigationButton.h
  Widget/OverlayDialog.cpp Widget/OverlayDialog.h
  Widget/OverlayLayer.cpp Widget/OverlayLayer.h
  Widget/PlainLabel.h
  Widget/TextDirectionFollower.cpp Widget/TextDirectionFollower.h
  Widget/StudentFabMenu.cpp Widget/StudentFabMenu.h
  Widget/appBarWidget.cpp Widget/appBarWidget.h
  Widget/bottomNavigationBar.cpp Widget/bottomNavigationBar.h
  Widget/bottomNavigationRail.cpp Widget/bottomNavigationRail.h
)
