# Shared viewers, players and controls: photo gallery and viewer, PDF and
# file viewers with their downloads and file cache, short-video item, video
# players, small shared controls, print preview, and the desktop services
# they hand links, files and printouts to.
target_sources(appcore PRIVATE
  Services/Download/DownloadNaming.cpp Services/Download/DownloadNaming.h
  Services/Download/DownloadRegistry.cpp Services/Download/DownloadRegistry.h
  Services/Download/FileCache.cpp Services/Download/FileCache.h
  Services/Download/FileDownload.cpp Services/Download/FileDownload.h
  Services/Pdf/PageFormats.cpp Services/Pdf/PageFormats.h
  Services/Pdf/PdfKit.cpp Services/Pdf/PdfKit.h
  Services/Pdf/PdfPlugin.cpp Services/Pdf/PdfPlugin.h Services/Pdf/PdfBackend.h
  Services/Platform/OpenPolicy.cpp Services/Platform/OpenPolicy.h
  Services/Platform/UrlOpener.cpp Services/Platform/UrlOpener.h
  Services/Setting/showType.cpp Services/Setting/showType.h
  Services/Text/LinkFinder.cpp Services/Text/LinkFinder.h
  Services/Video/MediaPlugin.cpp Services/Video/MediaPlugin.h Services/Video/MediaBackend.h
  Services/Video/ShortVideoRules.cpp Services/Video/ShortVideoRules.h
  Services/Viewer/GalleryRules.cpp Services/Viewer/GalleryRules.h
  Services/Viewer/ImageSaving.cpp Services/Viewer/ImageSaving.h
)
target_sources(appgui PRIVATE
  Services/FormWidget/CustomSlidingAppBar.cpp Services/FormWidget/CustomSlidingAppBar.h
  Services/Pdf/DownloadingDialog.cpp Services/Pdf/DownloadingDialog.h
  Services/Pdf/FileViewerPro.cpp Services/Pdf/FileViewerPro.h
  Services/Pdf/PDFviewerPro.cpp Services/Pdf/PDFviewerPro.h
  Services/Pdf/PdfWidgets.cpp Services/Pdf/PdfWidgets.h
  Services/Platform/PrintService.cpp Services/Platform/PrintService.h
  Services/Platform/SaveFilePicker.cpp Services/Platform/SaveFilePicker.h
  Services/Platform/FolderPicker.cpp Services/Platform/FolderPicker.h
  Services/SlidingAppBar.cpp Services/SlidingAppBar.h
  Services/Text/ExpandableText.cpp Services/Text/ExpandableText.h
  Services/Video/BestVideoPlayer.cpp Services/Video/BestVideoPlayer.h
  Services/Video/VideoFrameDecoder.cpp Services/Video/VideoFrameDecoder.h
  Services/Video/VideoFrameExtractor.cpp Services/Video/VideoFrameExtractor.h
  Services/Video/LikeButton.cpp Services/Video/LikeButton.h
  Services/Video/TikTokPlayer.cpp Services/Video/TikTokPlayer.h
  Services/Video/VideoProgressBar.cpp Services/Video/VideoProgressBar.h
  Services/Video/VideoSurface.cpp Services/Video/VideoSurface.h
  Services/Video/WebVideoPlugin.cpp Services/Video/WebVideoPlugin.h Services/Video/WebVideoViewFactory.h
  Services/Video/youtubeVideoPlayer.cpp Services/Video/youtubeVideoPlayer.h
  Services/Viewer/GalleryPhotosWidget.cpp Services/Viewer/GalleryPhotosWidget.h
  Services/Viewer/GalleryWidget.cpp Services/Viewer/GalleryWidget.h
  Services/Viewer/PhotoBackground.cpp Services/Viewer/PhotoBackground.h
  Services/Viewer/ViewerChrome.cpp Services/Viewer/ViewerChrome.h
  Services/Viewer/ViewerSettingsSheet.cpp Services/Viewer/ViewerSettingsSheet.h
  Services/Viewer/ZoomablePhotoView.cpp Services/Viewer/ZoomablePhotoView.h
  Services/Viewer/saveImageToDevice.cpp Services/Viewer/saveImageToDevice.h
  UI/Screen/Account/ContactContainer.cpp UI/Screen/Account/ContactContainer.h
  UI/Screen/Account/WhatsNewDialog.cpp UI/Screen/Account/WhatsNewDialog.h
  UI/Screen/Account/buildPopupMenuButton.cpp UI/Screen/Account/buildPopupMenuButton.h
  Widget/Admin/ShowPDF.cpp Widget/Admin/ShowPDF.h
  Widget/NoMoreData.cpp Widget/NoMoreData.h
)
# The endless animations' shared frame clock and the watch that tells them
# whether they can be seen.
target_sources(appgui PRIVATE
  UI/FrameClock.cpp UI/FrameClock.h
  UI/OnScreen.cpp UI/OnScreen.h
)
