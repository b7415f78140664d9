/*
 * Holds one Session object, with every option at its default value.
 */
#include "Session.h"

Session session;
