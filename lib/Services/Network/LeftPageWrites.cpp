#include "Services/Network/LeftPageWrites.h"

namespace net {

LeftPageWrites& leftPageWrites()
{
    static LeftPageWrites instance;
    return instance;
}

WriteActivity& writeActivity()
{
    static WriteActivity instance;
    return instance;
}

namespace {

thread_local WriteJudgement* t_judging = nullptr;

} // namespace

WriteJudgement::WriteJudgement() : m_outer(t_judging)
{
    t_judging = this;
}

WriteJudgement::~WriteJudgement()
{
    t_judging = m_outer;
}

void judgeWrite(WriteEnd end, bool answered)
{
    if (t_judging)
        t_judging->m_verdict = WriteJudgement::Verdict{end, answered};
}

void tellLeftPage(WriteEnd end, const QString& url, bool answered)
{
    judgeWrite(end, answered);
    emit leftPageWrites().ended(end, url, answered);
}

} // namespace net
