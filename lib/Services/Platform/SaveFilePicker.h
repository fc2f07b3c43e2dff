#pragma once
// Asks the user where to save a file, without blocking: the Qt
// implementation opens the platform's save dialog (which confirms before
// replacing a file); tests install a fake that answers at once.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

class SaveFilePicker {
public:
    virtual ~SaveFilePicker() = default;
    // done gets the chosen path, or none when the user cancelled.
    // nameFilters as QFileDialog takes them ("PDF (*.pdf)").
    virtual void chooseSavePath(QWidget* parent, const QString& caption, const QString& suggestedPath,
                                const QStringList& nameFilters, std::function<void(std::optional<QString> path)> done) = 0;
};

class QtSaveFilePicker final : public SaveFilePicker {
public:
    void chooseSavePath(QWidget* parent, const QString& caption, const QString& suggestedPath,
                        const QStringList& nameFilters, std::function<void(std::optional<QString> path)> done) override;
};

// The picker of the run: the Qt one unless another was installed.
SaveFilePicker& saveFilePicker();
void setSaveFilePicker(std::shared_ptr<SaveFilePicker> picker);
