#pragma once
// Date helpers: the day of the month with its English suffix, and the start of a week.
#include <string>

#include "framework/time/DateTime.h"

class DateTimeExtension {
public:
  // "1st", "2nd", "3rd", "4th" ... "11th", "12th", "13th" ... "21st", "22nd", "23rd", "31st".
  static std::string getSuffixedDay(const DateTime& dateTime);
  // Steps back a day at a time, keeping the time of day, until the weekday is weekStartDay.
  static DateTime FirstDateInWeek(const DateTime& dateTime, DayOfWeek weekStartDay);
};
