# Data providers: the paged-list shape, every list provider of the public,
# social and administration lists, the provider list and the push request.
target_sources(appcore PRIVATE
  Providers/Admin_AdsShow_Provider.cpp Providers/Admin_AdsShow_Provider.h
  Providers/Admin_AdsStaffShow_Provider.cpp Providers/Admin_AdsStaffShow_Provider.h
  Providers/Admin_Class_Provider.cpp Providers/Admin_Class_Provider.h
  Providers/Admin_ContactUs_Provider.cpp Providers/Admin_ContactUs_Provider.h
  Providers/Admin_Dashboard_Provider.cpp Providers/Admin_Dashboard_Provider.h
  Providers/Admin_Degree_Manage_Provider.cpp Providers/Admin_Degree_Manage_Provider.h
  Providers/Admin_Notifications_Provider.cpp Providers/Admin_Notifications_Provider.h
  Providers/Admin_Notifications_Provider_NotSee.cpp Providers/Admin_Notifications_Provider_NotSee.h
  Providers/Admin_Notifications_Provider_Other.cpp Providers/Admin_Notifications_Provider_Other.h
  Providers/Admin_Notifications_Provider_See.cpp Providers/Admin_Notifications_Provider_See.h
  Providers/Admin_Report_Manage_Provider.cpp Providers/Admin_Report_Manage_Provider.h
  Providers/Admin_Season_Provider.cpp Providers/Admin_Season_Provider.h
  Providers/Admin_Staff_Provider.cpp Providers/Admin_Staff_Provider.h
  Providers/Admin_Student_Post.h
  Providers/Admin_Student_Provider.cpp Providers/Admin_Student_Provider.h
  Providers/Admin_Unit_Manage_Provider.cpp Providers/Admin_Unit_Manage_Provider.h
  Providers/Admin_Users_Show_Provider.cpp Providers/Admin_Users_Show_Provider.h
  Providers/Admin_Video_Provider.cpp Providers/Admin_Video_Provider.h
  Providers/CachedRead.cpp Providers/CachedRead.h
  Providers/Calender_Provider.cpp Providers/Calender_Provider.h
  Providers/ChangeNotifier.h
  Providers/ChatSearch_Provider.h
  Providers/ChatStart_Provider.h
  Providers/Chat_Provider.h
  Providers/CommentListProvider.cpp Providers/CommentListProvider.h
  Providers/Comment_Provider.cpp Providers/Comment_Provider.h
  Providers/Comment_reply_Provider.cpp Providers/Comment_reply_Provider.h
  Providers/Events_Provider.cpp Providers/Events_Provider.h
  Providers/Explore_Provider.cpp Providers/Explore_Provider.h
  Providers/HashtagShow_Provider.cpp Providers/HashtagShow_Provider.h
  Providers/JsonListModel.cpp Providers/JsonListModel.h
  Providers/Library_Book_Provider.cpp Providers/Library_Book_Provider.h
  Providers/LikeToggle.h
  Providers/LikesShowUsers_Porvider.cpp Providers/LikesShowUsers_Porvider.h
  Providers/News_Provider.cpp Providers/News_Provider.h
  Providers/Notifications_Provider.cpp Providers/Notifications_Provider.h
  Providers/PagedListProvider.cpp Providers/PagedListProvider.h
  Providers/Photos_Provider.cpp Providers/Photos_Provider.h
  Providers/Post_Provider.cpp Providers/Post_Provider.h
  Providers/Profile_User_Post.cpp Providers/Profile_User_Post.h
  Providers/ProviderQuery.h
  Providers/ProviderTimings.cpp Providers/ProviderTimings.h
  Providers/Provider_Check_of_Update.cpp Providers/Provider_Check_of_Update.h
  Providers/ScrollController.cpp Providers/ScrollController.h
  Providers/Slider_Provider.cpp Providers/Slider_Provider.h
  Providers/Top_Student_Provider.cpp Providers/Top_Student_Provider.h
  Providers/User_Search_Provider.h
  Providers/Video_Provider.cpp Providers/Video_Provider.h
  Providers/Video_Tiktok_Provider.cpp Providers/Video_Tiktok_Provider.h
  Providers/WholeListProvider.cpp Providers/WholeListProvider.h
  Model/Meeting.h
  Model/MeetingDataSource.cpp Model/MeetingDataSource.h
  Model/PushRequest.cpp Model/PushRequest.h
  Services/Platform/StoreUpdateService.cpp Services/Platform/StoreUpdateService.h
  UI/ProviderList.cpp UI/ProviderList.h
)
