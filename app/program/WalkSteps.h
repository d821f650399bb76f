// The steps the app adds to the program's walks (tools/walk), each of which knows one of the app's
// screens, so that the walk runner itself knows none: "menu open" and "menu close" slide the side
// drawer and return once it has come to rest; "photos place" puts sample pictures into the photo
// library and "photos album" opens the album picker over them; "gallery NAME" shows a screen only the
// walks show (app/program/RichTextGallery.h, ChatShowcase.h, ListGallery.h) and "gallery close" takes
// it away; "sms "<phone>"" types the last SMS code the sample service sent to the phone, read from its
// outbox file `smsOutbox` ("<phone> <code>" lines). Main thread only.
#pragma once

#include "tools/walk/Script.h"

#include <QString>

walk::CustomSteps appWalkSteps(const QString& smsOutbox = QString());
