// Temporary stand-ins for the phases until their real implementations land.
#include "bbsfiles/config.h"
#include "bbsfiles/exclusion.h"
#include "bulletin/bulletin.h"
#include "ranking/area_scan.h"
#include "ranking/description_lookup.h"
#include "ranking/top_table.h"

// Defines the state the phases share and gives each phase an empty body, so a run passes through
// them without loading, scanning or writing, and no area counts as excluded.
ConfigRecord Config;
std::array<std::string, MaxExclusions> ExclusionList;
int16_t ExclusionCount = 0;
std::array<TopEntry, kTopSlots> TopTable;
RecordFile AreaTable;

void LoadExclusionList() {}
bool IsExcluded(std::string_view) { return false; }
void LoadConfig() {}
void ClearTopTable() {}
void ScanAreas() {}
void ReadDescriptions() {}
void WriteBulletin() {}
