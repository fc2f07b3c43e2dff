#include "Services/WorkPool.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <algorithm>

namespace workpool {

QThreadPool* pool()
{
    static QPointer<QThreadPool> made;
    if (!made) {
        if (!QCoreApplication::instance())
            return QThreadPool::globalInstance();
        // It goes with the application, which waits for the work it still runs.
        made = new QThreadPool(QCoreApplication::instance());
        made->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    }
    return made;
}

} // namespace workpool
