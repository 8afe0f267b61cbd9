/*
 * Defines the guide-path logging category lcGuides, named zv.guides.
 */
#include "guides/guideslog.h"

Q_LOGGING_CATEGORY(lcGuides, "zv.guides")
