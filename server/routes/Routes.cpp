#include "routes/Routes.h"

void registerRoutes(SchoolServer& server)
{
    registerPublicListRoutes(server);
    registerNotificationRoutes(server);
    registerLoginRoutes(server);
    registerAccountRoutes(server);
    registerAppUpdateRoutes(server);
    registerFileRoutes(server);
}
