#pragma once
// An octal file mode (0600, 0644, ...) as Qt's permissions, for tests that
// set up or check owner-only files.

#include <QFileDevice>

inline QFileDevice::Permissions permissionsOfMode(int mode)
{
    QFileDevice::Permissions result;
    const QFileDevice::Permission bits[] = {QFileDevice::ReadOwner, QFileDevice::WriteOwner, QFileDevice::ExeOwner,
                                            QFileDevice::ReadGroup, QFileDevice::WriteGroup, QFileDevice::ExeGroup,
                                            QFileDevice::ReadOther, QFileDevice::WriteOther, QFileDevice::ExeOther};
    for (int i = 0; i < 9; ++i) {
        if (mode & (0400 >> i))
            result |= bits[i];
    }
    return result;
}
