#pragma once

#include <QString>

// Eight characters drawn uniformly from A-Z, a-z and 0-9, for the names of
// saved files. Drawn from the system's cryptographic source so that names
// cannot be predicted from earlier ones.
QString generateRandomString();
