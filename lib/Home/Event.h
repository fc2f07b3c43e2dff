#pragma once
// The school's events, page by page, as large cards or as a grid of posters;
// the texts of the whole list switch between English and Arabic. With the
// origin "explore" it is a page of its own with a title bar whose action
// switches the layout; any other origin ("tabbar") is the events tab of the
// home page, with a floating button for the layout.

#include <QString>
#include <QWidget>

#include <memory>

class Event : public QWidget {
    Q_OBJECT
public:
    explicit Event(const QString& origin, QWidget* parent = nullptr);
    ~Event() override;

    // The layout (false: the column of cards) and the language of the
    // descriptions ("en" or "ar"); both start afresh with every screen.
    bool isGrid() const;
    QString descriptionLanguage() const;
    bool isExplore() const;
    // The rows the list holds (the provider's rows).
    int shownRows() const;

    // What the layout button and the translation buttons do.
    void switchLayout();
    void switchLanguage();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
