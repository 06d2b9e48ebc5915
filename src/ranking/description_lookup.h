// The first line of each winner's description.
#pragma once

/// Sets every slot's Description from its area's .FAD, and its AreaName;
/// closes AreaTable. A missing .FAD, or an entry there that names another
/// file, leaves the Description empty and is told in a warning; every other
/// failure ends the run.
void ReadDescriptions();
