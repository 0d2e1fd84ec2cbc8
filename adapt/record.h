// The record of one run of zelvorink-adapt: what its files share, filled by
// the first pass over each of them and read by the second (adapt/passes.h),
// with the counts of what was changed. Plain values only, so that the files
// of a run (adapt/run.h) and the command hold it without the rewrite model
// (adapt/rules.h, edit.h, inside.h).
#ifndef ZELVORINK_ADAPT_RECORD_H
#define ZELVORINK_ADAPT_RECORD_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include "adapt/dkb.h"

/// One kind of change and how often it was made.
struct Change_count {
  std::string what;  // e.g. "declare -> #declare"
  long count;
};

/// A point, a vector or a location, as a scene's numbers give it.
struct Point {
  double x, y, z;
};

/// What the run knows of its declared values: vectors and numbers written
/// out, and the locations of declared cameras.
struct Known_values {
  std::map<std::string, Point> vectors;
  std::map<std::string, double> numbers;
  std::map<std::string, Point> cameras;
};

/// What a file name in a copy becomes: the name of the file found (in the
/// output folder, or in POV-Ray's own folder), and for an IFF or dump
/// picture that it is now a PNG one.
struct Reference_target {
  std::string name;
  bool to_png = false;
};

/// A declared object, for the bounds: whether a texture stands in it, and
/// the names it holds.
struct Bound_value {
  bool texture = false;
  std::vector<std::string> names;
};

/// What the files of one run share.
struct Adapt_run {
  std::map<std::string, std::string> declared;  // declared name -> first token of its value
  std::map<std::string, std::string> library;   // names POV-Ray 3.7's own include files declare -> the same
  std::map<std::string, std::string> renamed;   // old name -> new name
  std::map<std::string, long> rename_count;
  std::vector<long> count;                      // per kind of change (Change, adapt/rules.h)
  Dkb_counts translated;                        // what taking the files into 1.0 did
  bool fog = false;                             // a file of the run has fog
  Known_values known;                           // declared vectors, numbers and cameras
  std::vector<Point> cameras;                   // where the cameras of the run stand
  std::map<std::string, Reference_target> targets;  // of the file being adapted: file name as written -> target
  std::map<std::string, Bound_value> values;    // declared objects of the run, for the bounds
  std::set<std::string> bound_names;            // names in a bounded_by or clipped_by
  std::map<std::string, std::string> twins;     // declared object -> its copy without textures, for the bounds
  std::vector<long> later;                      // per kind of change of a 2.x or 3.x file (adapt/later.h)
};

#endif
