#pragma once
#include <QHash>
#include <QPixmap>
#include <QQuickImageProvider>

// Serves desktop-style icons to the documents as "image://systemicons/<name>".
class SystemIconsProvider : public QQuickImageProvider
{
public:
    SystemIconsProvider();
    QPixmap requestPixmap(const QString &id, QSize *size, const QSize &requestedSize) override;

private:
    QHash<QString, QIcon> m_icons; // fetched once per name
};
