#pragma once
// The local school server's certificates made in a temporary folder for the
// run, so a benchmark leaves nothing in the build folder.

#include "TestSchoolServer.h"

#include <QTemporaryDir>

#include <cstdio>

namespace bench {

class TemporaryCertificates {
public:
    TemporaryCertificates()
    {
        if (m_folder.isValid())
            TestSchoolServer::setCertificateDirectory(m_folder.path());
        else
            std::fprintf(stderr, "no temporary folder for the certificates: %s\n", qUtf8Printable(m_folder.errorString()));
    }
    ~TemporaryCertificates() { TestSchoolServer::setCertificateDirectory({}); }
    TemporaryCertificates(const TemporaryCertificates&) = delete;
    TemporaryCertificates& operator=(const TemporaryCertificates&) = delete;

private:
    QTemporaryDir m_folder;
};

} // namespace bench
