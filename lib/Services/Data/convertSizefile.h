#pragma once

#include <QString>

// A byte count for people: "1023 B", "1.00 KB", "1.50 MB". MB is the largest
// unit; KB and MB carry exactly two decimals.
QString convertSizeFile(qint64 bytes);
