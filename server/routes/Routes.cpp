/*
 * Connects the areas to the server by passing the same SchoolServer to one register function after
 * another. Each call adds that area's paths, so an area answers requests only once its function is
 * called here.
 */
#include "routes/Routes.h"

// The account and activity handlers, for example, keep a reference to server.data(), so the server
// must outlive its handlers.
void registerRoutes(SchoolServer& server)
{
    registerPublicListRoutes(server);
    registerNotificationRoutes(server);
    registerLoginRoutes(server);
    registerAccountRoutes(server);
    registerAppUpdateRoutes(server);
    registerFileRoutes(server);
    registerSocialRoutes(server);
    registerPushRoutes(server);
    registerAdminListRoutes(server);
    registerAdsRoutes(server);
    registerActivityRoutes(server);
    registerGradeRoutes(server);
    registerUnitRoutes(server);
    registerAdminSeasonRoutes(server);
    registerAdminSessionRoutes(server);
    registerAdminBranchRoutes(server);
    registerAdminStudentRoutes(server);
    registerAdminStudentFormRoutes(server);
    registerAdminStaffRoutes(server);
    registerAdminGradeRoutes(server);
    registerAdminUnitRoutes(server);
    registerAdminClassRoutes(server);
    registerAdminActivityRoutes(server);
    registerAdminStaffFileRoutes(server);
    registerAdminAdsRoutes(server);
    registerAdminCalendarRoutes(server);
    registerAdminAdsFormRoutes(server);
    registerAdminPayRoutes(server);
    registerAdminPayDashboardRoutes(server);
}
