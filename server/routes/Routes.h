#pragma once
// The routes of the school server, one function per area. Each route file
// defines its function; registerRoutes calls them all (add new areas there).

class SchoolServer;

void registerRoutes(SchoolServer& server);

void registerPublicListRoutes(SchoolServer& server);    // news, events, media, explore, calendar, books, top
void registerNotificationRoutes(SchoolServer& server);  // counts, lists, seen marks, session check
void registerLoginRoutes(SchoolServer& server);         // API/login
void registerAccountRoutes(SchoolServer& server);       // profile picture, contact form
void registerAppUpdateRoutes(SchoolServer& server);     // update manifest and installer
void registerFileRoutes(SchoolServer& server);          // upload folders
void registerSocialRoutes(SchoolServer& server);        // feed, comments, replies, likes, reports, follows
void registerPushRoutes(SchoolServer& server);          // pushes and their withdrawals
void registerAdminListRoutes(SchoolServer& server);     // administration lists, notification tabs, dashboard
void registerAdsRoutes(SchoolServer& server);           // the student area's announcements, the video stand-in
void registerActivityRoutes(SchoolServer& server);      // the student area's activities, likes, photos, likers
void registerGradeRoutes(SchoolServer& server);         // grade files and weekly reports
void registerUnitRoutes(SchoolServer& server);          // teaching-unit documents
void registerAdminSeasonRoutes(SchoolServer& server);   // the administration's session check
void registerAdminSessionRoutes(SchoolServer& server);  // ending and deleting login sessions
void registerAdminBranchRoutes(SchoolServer& server);   // the owner's branch switch
void registerAdminStudentRoutes(SchoolServer& server);  // the student list by search or class, deletion
void registerAdminStudentFormRoutes(SchoolServer& server);  // user name check, student add and edit, class transfer
void registerAdminStaffRoutes(SchoolServer& server);    // staff add, edit (with photo) and deletion
void registerAdminGradeRoutes(SchoolServer& server);   // grade files and weekly reports added, edited, deleted; the roster
void registerAdminUnitRoutes(SchoolServer& server);   // teaching-unit add, edit, deletion and delete-all
void registerAdminClassRoutes(SchoolServer& server);    // class fees, top students added and deleted
void registerAdminActivityRoutes(SchoolServer& server);  // activities added, edited, deleted; their photo sets
void registerAdminStaffFileRoutes(SchoolServer& server);  // staff file deletion, upload totals per staff member
void registerAdminAdsRoutes(SchoolServer& server);      // announcement and staff-file edits, deletion, viewers
void registerAdminCalendarRoutes(SchoolServer& server);  // calendar events added, edited, deleted and all deleted
void registerAdminAdsFormRoutes(SchoolServer& server);  // new announcements and staff files with their attachments
void registerAdminPayRoutes(SchoolServer& server);      // payments listed, added, read back, edited, deleted; the student picker and fee state
void registerAdminPayDashboardRoutes(SchoolServer& server);  // the season's payment figures per class
void registerAdminWebsiteFormRoutes(SchoolServer& server);  // news and events added and edited (pictures as Base64 text)
void registerAdminWebsiteDeleteRoutes(SchoolServer& server);  // news and events deleted
void registerAdminNewsPanelRoutes(SchoolServer& server);  // the home news ticker lines added, edited, deleted
void registerTranslateRoutes(SchoolServer& server);  // the translation service stand-in
void registerAdminEventPhotoRoutes(SchoolServer& server);  // an event's photos uploaded
void registerAdminSliderRoutes(SchoolServer& server);  // the home slider images replaced
void registerAdminPhotoRoutes(SchoolServer& server);  // site photos filed by gallery, deleted, uploaded
void registerAdminVideoListRoutes(SchoolServer& server);  // videos deleted
void registerAdminVideoRoutes(SchoolServer& server);  // videos uploaded and edited, posters replaced
void registerAttendanceRoutes(SchoolServer& server);  // lesson slots, daily marks and attendance reports
void registerExamRoutes(SchoolServer& server);  // exams added, edited, deleted; marks per exam; the staff list
void registerRidedidiRoutes(SchoolServer& server);  // lesson-plan templates: list, statistics, edit load, writes, a teacher's list
void registerRidedidiPlanPrintRoutes(SchoolServer& server);  // the plans of a template with their section progress
void registerRidedidiPlanReportRoutes(SchoolServer& server);  // a student's printable evaluation report
void registerRidedidiBuzzReportRoutes(SchoolServer& server);  // a weekly activity grid's printable report
void registerBenchUploadRoutes(SchoolServer& server);  // the upload benchmark's sink
