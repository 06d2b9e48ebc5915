#include "bbsfiles/config.h"

#include "bbsfiles/paths.h"
#include "bbsfiles/records.h"
#include "platform/files.h"

void LoadConfig() {
  RecordFile file;
  OpenRecordFile(file, kConfigFileName, kConfigRecordSize);
  Config = DecodeConfigRecord(ReadRecord(file));
  CloseFile(file);
}
