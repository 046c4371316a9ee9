-- The roles of a school's record, run by `tovik --setup-school URI` after it has made the
-- schema (or by hand, once any copy of tovik has made it: psql -d DB -f schoolsetup.sql).
-- Each user of the server is then given one of the two roles:
--   CREATE ROLE room12 LOGIN PASSWORD '...' IN ROLE tovik_computer;
--   CREATE ROLE tanaka LOGIN PASSWORD '...' IN ROLE tovik_teacher;
-- Running it again changes nothing; after a new tovik has brought the tables forward (run
-- `tovik --setup-school URI` again for that: the computers' role may not make tables), it
-- gives the roles the new tables too.

DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'tovik_computer') THEN
        CREATE ROLE tovik_computer NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'tovik_teacher') THEN
        CREATE ROLE tovik_teacher NOLOGIN;
    END IF;
END
$$;

GRANT USAGE ON SCHEMA public TO tovik_computer, tovik_teacher;

-- The computers add what the children do and read the class; they change no one's rows.
GRANT SELECT ON record_version, class, child, answer, test, lesson, computer TO tovik_computer;
GRANT INSERT ON answer, test, lesson TO tovik_computer;
GRANT INSERT, UPDATE ON computer TO tovik_computer;

-- The teacher may do that too, and keeps the roster: adds, renames and removes children,
-- with their answers, tests and lessons.
GRANT tovik_computer TO tovik_teacher;
GRANT INSERT, UPDATE, DELETE ON class, child TO tovik_teacher;
GRANT DELETE ON answer, test, lesson TO tovik_teacher;
GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO tovik_teacher;
