#pragma once
// Work done off the window's thread (answers parsed, pictures decoded,
// papers built) runs on this pool, never on Qt's global one: the raster
// engine splits a large fill over the global pool's threads and waits for
// them on the window's thread, so a fill queued behind a parse of megabytes
// held the window until the parse had ended.

#include <QThreadPool>

namespace workpool {

// The application's pool, as many threads as there are cores (at least
// two); Qt's global pool only while there is no application.
QThreadPool* pool();

} // namespace workpool
