#pragma once
// The pages and sheets a list or a card pushes through a builder of its own
// rather than by a registered name, as the walks over all screens open each
// (the every-screen walk checks that every page the sources push is one of
// these, a registered screen or a shell page):
// the opener's page is shown first, then the page is opened through the
// opener's own entry (its static open, its tap action) with a row of the
// local server's sample, as the user's tap hands it over.

#include "../home/HomeTestSupport.h"

#include "Admin/Activities_Images.h"
#include "Admin/Activities_Manage.h"
#include "Admin/Ads_Manage.h"
#include "Admin/AdminSheet.h"
#include "Admin/AdsStaff_Manage.h"
#include "Admin/ClassDetails.h"
#include "Admin/Class_Manage.h"
#include "Admin/Exam/ExamDegreesScreen.h"
#include "Admin/Exam/ExamsScreen.h"
#include "Admin/ManageCalender.h"
#include "Admin/ManagePost.h"
#include "Admin/ManageReplyComment.h"
#include "Admin/Pay/PayDetails.h"
#include "Admin/Pay/PayManage.h"
#include "Admin/Ridedidi/RidedidiHomeScreen.h"
#include "Admin/Ridedidi/Template/ManageTemplatesScreen.h"
#include "Admin/StudentDetails.h"
#include "Admin/Student_Manage.h"
#include "Home/Event_details.h"
#include "Home/HomeRecords.h"
#include "Home/LibraryDetails.h"
#include "Home/Library_Book.h"
#include "Home/News_details.h"
#include "SampleData.h"
#include "Services/Network/Json.h"
#include "UI/Navigator.h"
#include "UI/ScreenRegistry.h"
#include "UI/SlideRightRoute.h"
#include "library/Activities_details.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

#include <memory>

namespace builderpages {

struct BuilderPage {
    QString name;
    QString role;
    // Whether it shows a text of the server in a widget the walk reads
    // (labels, buttons, tooltips, fields, items) once open.
    bool showsServerText = true;
};

inline QList<BuilderPage> pages()
{
    const QString admin = QStringLiteral("admin");
    const QString student = QStringLiteral("student");
    return {
        // The news page paints its headline and texts itself.
        {QStringLiteral("News_details"), student, false},
        {QStringLiteral("Event_details"), student, true},
        {QStringLiteral("Activities_details"), student, true},
        {QStringLiteral("LibraryDetails"), student, true},
        {QStringLiteral("StudentDetails"), admin, true},
        {QStringLiteral("ClassDetails"), admin, true},
        {QStringLiteral("AdsDetails"), admin, true},
        {QStringLiteral("StaffFileDetails"), admin, true},
        {QStringLiteral("PayDetailsMultiple"), admin, true},
        {QStringLiteral("DynamicPlanFormScreen"), QStringLiteral("staff"), true},
        {QStringLiteral("Activities_likes"), admin, true},
        {QStringLiteral("ManageComments"), admin, true},
    };
}

// The forms and entry pages the administration lists push through their
// own builders (the walks that lay pages out open them; a form shows the
// row's texts in its fields, which the text walks read from the registered
// edit forms).
inline QList<BuilderPage> formPages()
{
    const QString admin = QStringLiteral("admin");
    return {
        {QStringLiteral("ExamDegreesScreen"), admin, true},
        {QStringLiteral("ExamFormScreen"), admin, true},
        {QStringLiteral("CreateTemplateScreen"), admin, true},
        {QStringLiteral("EditClass"), admin, true},
        {QStringLiteral("Calender"), admin, true},
        {QStringLiteral("CalenderAdd"), admin, false},
        {QStringLiteral("CalenderEdit"), admin, true},
        {QStringLiteral("PayEdit"), admin, true},
        {QStringLiteral("Activities_Images"), admin, false},
        {QStringLiteral("ManageReplyComment"), admin, true},
        {QStringLiteral("ActivitiesAdd"), admin, false},
        {QStringLiteral("ActivitiesEdit"), admin, true},
    };
}

namespace detail {

// Shows the opener's page and waits until it has read what it reads.
template <class Page>
Page* showOpener(hometest::World& world, Page* page, int quietMs = 400)
{
    world.show(page);
    hometest::waitUntilQuiet(world.server(), quietMs, 10000, nullptr, 50);
    return page;
}

// The page pushed last, once its slide has finished; null when none was.
inline QWidget* pushed(hometest::World& world, int depthBefore)
{
    if (world.navigator->depth() <= depthBefore)
        return nullptr;
    world.navigator->finishTransition();
    return world.navigator->topPage();
}

// The page pushed once an opener has read what it reads first (an answer
// of megabytes takes a busy two-core machine seconds to read).
inline QWidget* pushedWhenRead(hometest::World& world, int depthBefore)
{
    if (!QTest::qWaitFor([&world, depthBefore] { return world.navigator->depth() > depthBefore; }, 60000))
        return nullptr;
    return pushed(world, depthBefore);
}

// A row shared as the opener's list holds it: the list read it long
// before the tap, so the copy taken here from the sample is made beside
// the window's thread while its loop turns (a row of megabytes' texts).
inline std::shared_ptr<const Json> heldRow(const Json& row)
{
    QFuture<std::shared_ptr<const Json>> copy =
        QtConcurrent::run([&row] { return std::make_shared<const Json>(row); });
    if (!QTest::qWaitFor([&copy] { return copy.isFinished(); }, 60000))
        copy.waitForFinished();
    return copy.result();
}

// The panel of a sheet (what it shows over the dimmed page), or null.
inline QWidget* panelOf(StudentSheet* sheet)
{
    return sheet ? sheet->findChild<QWidget*>(QStringLiteral("studentSheetPanel")) : nullptr;
}
inline QWidget* panelOf(ClassDetailsSheet* sheet)
{
    return sheet ? sheet->panel() : nullptr;
}

// The panel of the sheet opened last over the window.
template <class Sheet>
QWidget* lastSheet(const QWidget* context)
{
    const QList<Sheet*> sheets = Sheet::openSheets(context);
    return sheets.isEmpty() ? nullptr : panelOf(sheets.constLast());
}

} // namespace detail

// Opens name in world as its opener does; the page opened, or the panel of
// the sheet opened, or null when nothing opened.
inline QWidget* open(const QString& name, hometest::World& world)
{
    SampleData& data = world.server().data();
    auto* host = new QWidget;
    if (name == QLatin1String("News_details")) {
        // The news list, the carousel and the administration list hand the row.
        detail::showOpener(world, host, 0);
        const int depth = world.navigator->depth();
        News_details::open(host, data.value("news")[0]);
        return detail::pushed(world, depth);
    }
    if (name == QLatin1String("Event_details")) {
        detail::showOpener(world, host, 0);
        const int depth = world.navigator->depth();
        const Json& row = data.value("events")[0];
        Event_details::open(host, row, home::eventPosterUrl(row));
        return detail::pushed(world, depth);
    }
    if (name == QLatin1String("Activities_details")) {
        // The activities list's tap: the card's row, heart and count.
        detail::showOpener(world, host, 0);
        const int depth = world.navigator->depth();
        const Json row = data.value("activities")["list"][0];
        world.navigator->push(SlideRightRoute([row]() -> QWidget* {
            return new Activities_details(json::field(row, "id"), json::field(row, "title", QString()),
                                          json::field(row, "createdate", QString()), false,
                                          json::field(row, "total_likes"));
        }));
        return detail::pushed(world, depth);
    }
    if (name == QLatin1String("LibraryDetails")) {
        // The book list's tap hands the values of Library_Book::detailsValues.
        detail::showOpener(world, host, 0);
        const int depth = world.navigator->depth();
        const QStringList values = Library_Book::detailsValues(data.value("books")[0]);
        world.navigator->push(SlideRightRoute([values]() -> QWidget* {
            return new LibraryDetails(values[0], values[1], values[2], values[3], values[4], values[5]);
        }, QStringLiteral("LibraryDetails")));
        return detail::pushed(world, depth);
    }
    delete host;
    if (name == QLatin1String("StudentDetails")) {
        auto* list = detail::showOpener(world, new Student_Manage());
        return detail::panelOf(list->showDetails(data.value("admin_students")[0]));
    }
    if (name == QLatin1String("ClassDetails")) {
        auto* list = detail::showOpener(world, new Class_Manage());
        list->details(data.value("admin_classes")[0]);
        return detail::lastSheet<ClassDetailsSheet>(list);
    }
    if (name == QLatin1String("AdsDetails")) {
        auto* list = detail::showOpener(world, new Ads_Manage());
        list->showDetails(data.value("admin_ads")[0]);
        return detail::lastSheet<StudentSheet>(list);
    }
    if (name == QLatin1String("StaffFileDetails")) {
        auto* list = detail::showOpener(world, new AdsStaff_Manage());
        list->showDetails(data.value("staff_files")[0]);
        return detail::lastSheet<StudentSheet>(list);
    }
    if (name == QLatin1String("PayDetailsMultiple")) {
        // One student's payments, two of them ticked, then "print selected".
        const Json& first = data.value("payments")[0];
        auto* list = new PayManage(true, json::field(first, "class_id"), json::field(first, "stud_id"),
                                   json::field(first, "student"));
        detail::showOpener(world, list);
        if (list->payments().size() < 2)
            return nullptr;
        list->toggleSelectionMode();
        list->toggleSelected(list->payments().at(0));
        list->toggleSelected(list->payments().at(1));
        const int depth = world.navigator->depth();
        list->printSelected();
        return detail::pushed(world, depth);
    }
    if (name == QLatin1String("ExamDegreesScreen") || name == QLatin1String("ExamFormScreen")) {
        // An exam card's marks button (whose owner may enter them) and its
        // edit button.
        auto* list = detail::showOpener(world, static_cast<ExamsScreen*>(screens::make(QStringLiteral("ExamsScreen"))));
        if (list->exams().isEmpty())
            return nullptr;
        const StudentExam exam = list->exams().constFirst();
        const int depth = world.navigator->depth();
        if (name == QLatin1String("ExamFormScreen"))
            list->openExamForm(exam);
        else
            world.navigator->push(SlideRightRoute([exam]() -> QWidget* { return new ExamDegreesScreen(exam); },
                                                  QStringLiteral("ExamDegreesScreen")));
        return detail::pushed(world, depth);
    }
    if (name == QLatin1String("CreateTemplateScreen")) {
        auto* list = detail::showOpener(world, new ManageTemplatesScreen);
        if (list->cards().isEmpty())
            return nullptr;
        const int depth = world.navigator->depth();
        list->openEdit(0);
        return detail::pushed(world, depth);
    }
    if (name == QLatin1String("EditClass")) {
        auto* list = detail::showOpener(world, new Class_Manage());
        const int depth = world.navigator->depth();
        list->edit(data.value("admin_classes")[0]);
        return detail::pushed(world, depth);
    }
    if (name.startsWith(QLatin1String("Calender"))) {
        // The calendar list's view, add and edit buttons.
        auto* list = detail::showOpener(world, static_cast<ManageCalender*>(screens::make(QStringLiteral("ManageCalender"))));
        const int depth = world.navigator->depth();
        if (name == QLatin1String("Calender"))
            list->view();
        else if (name == QLatin1String("CalenderAdd"))
            list->add();
        else if (!list->events().isEmpty())
            list->edit(list->events().constFirst());
        return detail::pushed(world, depth);
    }
    if (name == QLatin1String("PayEdit")) {
        // The details' edit button reads the payment again, then opens the
        // form; the list hands the details its record's row, shared.
        auto* details = detail::showOpener(
            world, static_cast<PayDetails*>(screens::make(
                       QStringLiteral("PayDetails"),
                       {{QStringLiteral("paymentJson"),
                         screens::rowValue(detail::heldRow(data.value("payments")[0]))}})));
        const int depth = world.navigator->depth();
        details->openEdit();
        return detail::pushedWhenRead(world, depth);
    }
    if (name == QLatin1String("Activities_Images") || name == QLatin1String("ManageReplyComment")) {
        // The activity form's pictures button, and a comment's replies in
        // the comments' moderation, as their builders push them.
        auto* host = detail::showOpener(world, new QWidget, 0);
        const int depth = world.navigator->depth();
        if (name == QLatin1String("Activities_Images")) {
            const QString id = json::field(data.value("activities")["list"][0], "id");
            world.navigator->push(SlideRightRoute([id]() -> QWidget* { return new Activities_Images(id); },
                                                  QStringLiteral("Activities_Images")));
        } else {
            const QString id = json::field(data.value("comments")[0], "id");
            world.navigator->push(SlideRightRoute([id]() -> QWidget* { return new ManageReplyComment(id); },
                                                  QStringLiteral("ManageReplyComment")));
        }
        Q_UNUSED(host);
        return detail::pushed(world, depth);
    }
    if (name == QLatin1String("ActivitiesEdit") || name == QLatin1String("ActivitiesAdd")
        || name == QLatin1String("Activities_likes")) {
        // The activities administration's edit, add and likes buttons.
        auto* list = detail::showOpener(
            world, static_cast<Activities_Manage*>(screens::make(QStringLiteral("Activities_Manage"))));
        const Json row = data.value("activities")["list"][0];
        const int depth = world.navigator->depth();
        if (name == QLatin1String("ActivitiesEdit"))
            list->edit(row);
        else if (name == QLatin1String("ActivitiesAdd"))
            list->openAdd();
        else
            list->openLikers(row);
        return detail::pushed(world, depth);
    }
    if (name == QLatin1String("ManageComments")) {
        // A post's comments button in the posts' moderation.
        auto* list = detail::showOpener(world, static_cast<ManagePost*>(screens::make(QStringLiteral("ManagePost"))));
        const int depth = world.navigator->depth();
        list->openComments(json::field(data.value("posts")[0], "id"));
        return detail::pushed(world, depth);
    }
    if (name == QLatin1String("DynamicPlanFormScreen")) {
        // The plan list's main button on the first template still open.
        auto* list = detail::showOpener(world, static_cast<RidedidiHomeScreen*>(
                                                   screens::make(QStringLiteral("RidedidiHomeScreen"), {})));
        const int depth = world.navigator->depth();
        for (int i = 0; i < list->templates().size(); ++i) {
            if (!list->templates().at(i).isExpired()) {
                list->openTemplate(i);
                break;
            }
        }
        return detail::pushed(world, depth);
    }
    return nullptr;
}

} // namespace builderpages
