// Registers the archivable models of the core (user record, tag, market, item, history entry) with
// the keyed archiver, so that stored records decode. Safe to call from any thread, any number of
// times; the first call does the work.
#pragma once

void registerCoreModelClasses();
