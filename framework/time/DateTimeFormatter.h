#pragma once
// Fills a date-time into scene-set templates with the placeholders ${hour}, ${minute},
// ${second} (plain numbers), ${dayOfWeek} and ${month} (the culture's short names), ${day}
// ("22nd") and ${year}.
#include <string>

#include "engine/reflect/Class.h"
#include "framework/core/StringTemplate.h"
#include "framework/time/DateTime.h"

class DateTimeFormatter {
  TW_CLASS(DateTimeFormatter, void)
public:
  DateTimeFormatter() = default;
  virtual ~DateTimeFormatter() = default;
  DateTimeFormatter(const DateTimeFormatter&) = default;
  DateTimeFormatter& operator=(const DateTimeFormatter&) = default;

  // `abbreviated` is accepted for callers and changes nothing.
  std::string getTimeString(const DateTime& dateTime, bool abbreviated = false) const;
  std::string getDateString(const DateTime& dateTime, bool abbreviated = false) const;
  std::string getDateTimeString(const DateTime& dateTime, bool abbreviated = false) const;
  static void addTimeValues(StringTemplate::Replaces& values, const DateTime& dateTime);
  static void addDateValues(StringTemplate::Replaces& values, const DateTime& dateTime);

  std::string formatTimeString;      // template of a time
  std::string formatDateString;      // template of a date
  std::string formatDateTimeString;  // template of a date and time
};
