// The first line of each winner's description.
#pragma once

/// Sets every slot's Description from its area's .FAD; closes AreaTable.
void ReadDescriptions();
