#include "settings/BackupSettingsModel.h"

#include "exchange/StorageBackup.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <chrono>
#include <exception>
#include <memory>

namespace glyphora {

BackupSettingsModel::ExporterFactory BackupSettingsModel::defaultExporterFactory()
{
    return [] {
        return std::make_shared<exchange::BackupExporter>(
            Preferences::shared().boolValue(Preferences::prettyTagExport()),
            std::make_shared<exchange::StorageBackup>());
    };
}

BackupSettingsModel::BackupSettingsModel(ExporterFactory makeExporter)
    : makeExporter_(makeExporter ? std::move(makeExporter) : defaultExporterFactory())
{
}

void BackupSettingsModel::loadAutoBackups()
{
    try {
        auto exporter = makeExporter_();
        autoBackupLocation_ = exporter->autoBackupDirectory();
        autoBackups_ = exporter->autoBackups(autoBackupLocation_);
    } catch (const std::exception& error) {
        Support::logger().warning({"Could not get auto backups", error.what()});
        autoBackups_.clear();
        autoBackupLocation_ = "/";
    }
}

std::string BackupSettingsModel::backupTitle(const std::filesystem::path& backup, const std::string& locale) const
{
    const auto date = makeExporter_()->dateOfBackup(backup);
    if (!date)
        return backup.stem().string();
    const icu::Locale icuLocale = locale.empty() ? icu::Locale::getDefault() : icu::Locale(locale.c_str());
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kMedium, icuLocale));
    if (!format)
        return backup.stem().string();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(date->time_since_epoch()).count();
    icu::UnicodeString text;
    format->format(static_cast<UDate>(millis), text);
    std::string title;
    text.toUTF8String(title);
    return title;
}

} // namespace glyphora
