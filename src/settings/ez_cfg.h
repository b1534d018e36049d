#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/locale.h"

namespace tav {

struct CfgEntry {
    std::string Name;
    std::string Value;  // escaped
};

// A key=value store read from and written to a settings file.
class EZ_CFG {
public:
    EZ_CFG(FileSystem& files, const Locale& locale);

    std::int32_t ReadCFG(const std::string& CFG_File);
    std::string GetValue(std::string_view strName, bool Numerical) const;
    bool WriteCFG(const std::string& CFG_File);
    void InitCFG();
    bool AddToCFG(std::string_view strName, std::string_view strValue);

    const std::vector<CfgEntry>& Entries() const { return entries_; }
    std::int32_t EntryCount() const { return entryCount_; }
    bool Initialized() const { return initialized_; }

private:
    FileSystem& files_;
    const Locale& locale_;
    std::vector<CfgEntry> entries_;
    std::int32_t entryCount_ = 0;
    bool initialized_ = false;
    // Files whose last read failed although they exist: writing them would lose what was not read.
    std::set<std::string, std::less<>> unreadFiles_;
};

}  // namespace tav
