#include "FakeDesktopServices.h"

QStringList FakeNotificationServer::GetCapabilities()
{
    return capabilities_;
}

uint FakeNotificationServer::Notify(const QString& appName, uint replacesId, const QString& icon,
                                    const QString& summary, const QString& body, const QStringList&,
                                    const QVariantMap&, int timeout)
{
    calls.push_back(Call{appName, replacesId, icon, summary, body, timeout});
    return replacesId != 0 ? replacesId : nextId_++;
}

void FakeFileManager::ShowItems(const QStringList& uris, const QString&)
{
    shown.push_back(uris);
}
