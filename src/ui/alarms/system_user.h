#pragma once

#include <QString>

// The name the system knows the user running the panel by, for acknowledgements and
// shelving: the account's login name, or the environment's when the account database
// has none.
QString SystemUserName();
