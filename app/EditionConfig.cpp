/*
 * Each function builds its edition's constants once, on its first call, and returns the same
 * object on every later call.
 */
#include "app/EditionConfig.h"

const EditionConfig& EditionPlus()
{
    static const EditionConfig edition{3, "ミズナラ１９ Plus", "TaxBridgePlus.env"};
    return edition;
}

const EditionConfig& EditionStd()
{
    static const EditionConfig edition{0, "ミズナラ１９", "TaxBridgeStd.env"};
    return edition;
}

const EditionConfig& EditionWing()
{
    static const EditionConfig edition{4, "ミズナラ１９ Wing", "TaxBridgeWing.env"};
    return edition;
}
