/*
 * Derives an English ordinal and a week's first day from DateTime's calendar getters.
 */
#include "framework/time/DateTimeExtension.h"

std::string DateTimeExtension::getSuffixedDay(const DateTime& dateTime) {
  int d = dateTime.day();
  const char* suffix = "th";
  if (d == 1 || d == 21 || d == 31) suffix = "st";
  else if (d == 2 || d == 22) suffix = "nd";
  else if (d == 3 || d == 23) suffix = "rd";
  return std::to_string(d) + suffix;
}

DateTime DateTimeExtension::FirstDateInWeek(const DateTime& dateTime, DayOfWeek weekStartDay) {
  DateTime d = dateTime;
  // Seven steps at most; from a Wednesday with Monday as the start, it stops after two.
  for (int i = 0; i < 7 && d.dayOfWeek() != weekStartDay; ++i) d = d.addTicks(-DateTime::TicksPerDay);
  return d;
}
