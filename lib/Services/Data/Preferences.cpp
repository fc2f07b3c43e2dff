/*
 * Keeps key-value preferences in an INI file through QSettings and keeps that file private to its
 * owner. An existing file is restricted at construction; a missing one is created only when a
 * value is first set, so merely reading makes no file.
 */
#include "Services/Data/Preferences.h"

#include "Services/Data/PrivateStorage.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

Preferences::Preferences(const QString& path)
    : m_settings(std::make_unique<QSettings>(path, QSettings::IniFormat))
{
    privatestorage::restrictFile(path);
}

QString Preferences::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("velmora/preferences.ini"));
}

bool Preferences::contains(const QString& key) const
{
    return m_settings->contains(key);
}

QVariant Preferences::value(const QString& key) const
{
    return m_settings->value(key);
}

QString Preferences::text(const QString& key, const QString& fallback) const
{
    return m_settings->contains(key) ? m_settings->value(key).toString() : fallback;
}

bool Preferences::flag(const QString& key, bool fallback) const
{
    if (!m_settings->contains(key))
        return fallback;
    const QVariant v = m_settings->value(key);
    // A value set in this run is still a bool, but one read back from the INI file is text, so
    // both forms are handled. A present key with other text, such as "yes", gives false and not
    // the fallback.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString t = v.toString();
    return t == QLatin1String("true") || t == QLatin1String("1");
}

void Preferences::setValue(const QString& key, const QVariant& value)
{
    // The file is made owner-only before QSettings first writes it; its later
    // rewrites keep the mode of the file they replace.
    const QString path = m_settings->fileName();
    if (!QFileInfo::exists(path)) {
        privatestorage::ensureDirectory(QFileInfo(path).absolutePath());
        privatestorage::ensureFile(path);
    }
    m_settings->setValue(key, value);
}

void Preferences::clear()
{
    m_settings->clear();
    // Writes the cleared state out at once instead of leaving it to QSettings' later automatic
    // save.
    m_settings->sync();
}
