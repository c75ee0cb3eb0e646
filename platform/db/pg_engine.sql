-- The engine's catalog on a PostgreSQL server: the schema ORV with what the translator writes
-- where the server does not do as Oracle does (pg_backend.cpp, sql_emitter_pg.cpp). It runs as
-- the schema owner TORVA, in one transaction, on a database that holds nothing yet.
--
-- The session's settings are the server's custom settings orv.*: nls_date_format,
-- nls_numeric_characters (the decimal, then the group character), nls_currency, clock_base
-- and clock_offset (days added to the server's clock). Oracle's empty text is Null: every function here that
-- makes a text gives Null rather than ''. Errors are raised with Oracle's own text
-- ("ORA-01722: invalid number"), which the client passes on as it stands. The system's schemas
-- (translator.h's list) are created before this script runs, as the schema owner's.

CREATE SCHEMA IF NOT EXISTS "ORV";
GRANT USAGE ON SCHEMA "ORV" TO PUBLIC;
CREATE EXTENSION IF NOT EXISTS pgcrypto SCHEMA "ORV";

CREATE TABLE "ORV"."DUAL" ("DUMMY" varchar(1));
INSERT INTO "ORV"."DUAL" VALUES ('X');
GRANT SELECT ON "ORV"."DUAL" TO PUBLIC;

-- The global temporary tables: their definitions, each session making its own copy.
CREATE TABLE "ORV"."GTT" ("NAME" text PRIMARY KEY, "DDL" text NOT NULL);
GRANT SELECT ON "ORV"."GTT" TO PUBLIC;

-- The password-protected application roles (SET ROLE ... IDENTIFIED BY): the bcrypt hash of
-- each role's password, read only by the functions below.
CREATE TABLE "ORV"."ROLE" ("NAME" text PRIMARY KEY, "HASH" text);
REVOKE ALL ON "ORV"."ROLE" FROM PUBLIC;

-- ---- errors --------------------------------------------------------------------------------

CREATE FUNCTION "ORV".raise(message text) RETURNS text LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  RAISE EXCEPTION USING MESSAGE = message, ERRCODE = 'P0001';
END $$;

CREATE FUNCTION "ORV".too_large(path text, actual integer, maximum integer) RETURNS text LANGUAGE sql VOLATILE AS $$
  SELECT "ORV".raise('ORA-12899: value too large for column "' || replace(path, '.', '"."') || '" (actual: ' ||
                     actual || ', maximum: ' || maximum || ')')
$$;

-- A text written into a column of at most `maximum` characters.
CREATE FUNCTION "ORV".fit(v text, maximum integer, path text) RETURNS text LANGUAGE sql VOLATILE AS $$
  SELECT CASE WHEN char_length(v) > maximum THEN "ORV".too_large(path, char_length(v), maximum) ELSE NULLIF(v, '') END
$$;

-- ---- the session ---------------------------------------------------------------------------

CREATE FUNCTION "ORV".decimal_char() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT substr(COALESCE(NULLIF(current_setting('orv.nls_numeric_characters', true), ''), '.,'), 1, 1)
$$;

CREATE FUNCTION "ORV".group_char() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT substr(COALESCE(NULLIF(current_setting('orv.nls_numeric_characters', true), ''), '.,'), 2, 1)
$$;

CREATE FUNCTION "ORV".date_format() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT COALESCE(NULLIF(current_setting('orv.nls_date_format', true), ''), 'DD/MM/YYYY')
$$;

-- ALTER SESSION SET NLS_x = 'v': the client may change its formats and nothing else.
CREATE FUNCTION "ORV".session_nls(name text, value text) RETURNS text LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  IF upper(name) NOT LIKE 'NLS\_%' THEN
    PERFORM "ORV".raise('ORA-02248: invalid option for ALTER SESSION');
  END IF;
  IF upper(name) = 'NLS_NUMERIC_CHARACTERS' AND char_length(value) <> 2 THEN
    PERFORM "ORV".raise('ORA-12705: invalid NLS_NUMERIC_CHARACTERS');
  END IF;
  PERFORM set_config('orv.' || lower(name), value, false);
  RETURN NULL;
END $$;

-- SYSDATE: the server's clock at the statement's start, moved by the day the deployment pins
-- (orv.clock_base) and by the session's clock offset (orv.clock_offset).
CREATE FUNCTION "ORV".sysdate() RETURNS timestamp(0) LANGUAGE sql STABLE AS $$
  SELECT CAST(date_trunc('second', CAST(statement_timestamp() AS timestamp) +
         (COALESCE(NULLIF(current_setting('orv.clock_base', true), '')::float8, 0) +
          COALESCE(NULLIF(current_setting('orv.clock_offset', true), '')::float8, 0)) * interval '1 day') AS timestamp(0))
$$;

-- UID: the account's number as the database side keeps it (0 without one).
CREATE TABLE "ORV"."USER_ID" ("NAME" text PRIMARY KEY, "ID" numeric NOT NULL);
GRANT SELECT ON "ORV"."USER_ID" TO PUBLIC;
CREATE FUNCTION "ORV".uid() RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT COALESCE((SELECT "ID" FROM "ORV"."USER_ID" WHERE "NAME" = session_user), 0)
$$;

-- seq.NEXTVAL / seq.CURRVAL by the sequence's Oracle name ("TORVA_VEN.SQ_PEDIDO").
CREATE FUNCTION "ORV".sequence(name text) RETURNS regclass LANGUAGE plpgsql STABLE AS $$
DECLARE
  r regclass;
BEGIN
  r := to_regclass(CASE WHEN strpos(name, '.') > 0
                        THEN quote_ident(split_part(name, '.', 1)) || '.' || quote_ident(split_part(name, '.', 2))
                        ELSE quote_ident(name) END);
  IF r IS NULL THEN
    PERFORM "ORV".raise('ORA-02289: sequence does not exist');
  END IF;
  RETURN r;
END $$;

CREATE FUNCTION "ORV".nextval(name text) RETURNS numeric LANGUAGE sql VOLATILE AS $$
  SELECT CAST(pg_catalog.nextval("ORV".sequence(name)) AS numeric)
$$;

CREATE FUNCTION "ORV".currval(name text) RETURNS numeric LANGUAGE plpgsql VOLATILE AS $$
BEGIN
  RETURN pg_catalog.currval("ORV".sequence(name));
EXCEPTION WHEN object_not_in_prerequisite_state THEN
  PERFORM "ORV".raise('ORA-08002: sequence ' || name || '.CURRVAL is not yet defined in this session');
  RETURN NULL;
END $$;

-- SET ROLE role IDENTIFIED BY password: the role lent to the session user, for the session to
-- take it (SET ROLE) in the same transaction. Only an account of this database (ORV.USER_ID:
-- the accounts its owner made) is lent it, as Oracle's role must be granted to the user first.
-- The membership never outlives that transaction: each loan is a row of ROLE_LOAN whose
-- deferred trigger takes the membership back as the transaction commits (a rollback takes it
-- back with the grant), so a session keeps the role past its commit only by its SET ROLE, and
-- no other session ever sees the member. An account that has the role's rights already (the
-- owner, the cluster's superuser) is lent nothing: false, and it sets no role.
CREATE TABLE "ORV"."ROLE_LOAN" ("ROLE" text NOT NULL, "MEMBER" text NOT NULL);
REVOKE ALL ON "ORV"."ROLE_LOAN" FROM PUBLIC;

CREATE FUNCTION "ORV".end_role_loan() RETURNS trigger LANGUAGE plpgsql VOLATILE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM pg_catalog.pg_auth_members m
               JOIN pg_catalog.pg_roles r ON r.oid = m.roleid JOIN pg_catalog.pg_roles u ON u.oid = m.member
              WHERE r.rolname = NEW."ROLE" AND u.rolname = NEW."MEMBER") THEN
    EXECUTE pg_catalog.format('REVOKE %I FROM %I', NEW."ROLE", NEW."MEMBER");
  END IF;
  DELETE FROM "ORV"."ROLE_LOAN" WHERE ctid = NEW.ctid;
  RETURN NULL;
END $$;
CREATE CONSTRAINT TRIGGER "ROLE_LOAN_ENDS" AFTER INSERT ON "ORV"."ROLE_LOAN" DEFERRABLE INITIALLY DEFERRED
  FOR EACH ROW EXECUTE FUNCTION "ORV".end_role_loan();

CREATE FUNCTION "ORV".enable_role(role text, password text) RETURNS boolean LANGUAGE plpgsql VOLATILE SECURITY DEFINER
SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  h pg_catalog.text;
BEGIN
  SELECT "HASH" INTO h FROM "ORV"."ROLE" WHERE "NAME" = role;
  IF NOT FOUND OR NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = role) THEN
    PERFORM "ORV".raise('ORA-01924: role ''' || role || ''' not granted or does not exist');
  END IF;
  IF pg_catalog.pg_has_role(session_user, role, 'USAGE') THEN
    RETURN false;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM "ORV"."USER_ID" WHERE "NAME" = session_user) THEN
    PERFORM "ORV".raise('ORA-01924: role ''' || role || ''' not granted or does not exist');
  END IF;
  IF h IS NULL OR password IS NULL OR "ORV".crypt(password, h) <> h THEN
    PERFORM "ORV".raise('ORA-01979: missing or invalid password for role ''' || role || '''');
  END IF;
  EXECUTE pg_catalog.format('GRANT %I TO %I', role, session_user);
  INSERT INTO "ORV"."ROLE_LOAN" ("ROLE", "MEMBER") VALUES (role, session_user);
  RETURN true;
END $$;

-- ---- format models --------------------------------------------------------------------------
-- Oracle's date and number format models, each element by the engine's own rule
-- (oracle_date_format.cpp, oracle_number_format.cpp): a model is read into its elements by an
-- IMMUTABLE function, so that a model written in the statement is read once when the server
-- plans it, and the value is then written or read element by element. A model Oracle refuses
-- is refused when a row meets it (ORA-01821, ORA-01481), as Oracle does.

-- How a name element is written: 'U' upper case, 'L' lower case, 'I' capitalized (Month).
CREATE FUNCTION "ORV".casing(written text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN l = '' THEN 'U' WHEN l ~ '^[a-z]' THEN 'L' WHEN substr(l, 2, 1) ~ '[a-z]' THEN 'I' ELSE 'U' END
  FROM (SELECT regexp_replace(written, '[^A-Za-z]', '', 'g') AS l) AS letters
$$;

CREATE FUNCTION "ORV".cased(upper_text text, casing text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE casing WHEN 'L' THEN lower(upper_text)
                     WHEN 'I' THEN upper(left(upper_text, 1)) || lower(substr(upper_text, 2))
                     ELSE upper_text END
$$;

-- A date model's elements: 'E' || code || ':' || casing [|| ':' || the casing of TH], 'S' ||
-- separator text, 'Q' || quoted text; {'!'} for a model Oracle refuses, Null for Null.
CREATE FUNCTION "ORV".date_elements(model text) RETURNS text[] LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  -- The longest spelling first wherever one element's name starts another's.
  names text[] := ARRAY['A.D.', 'A.M.', 'B.C.', 'P.M.', 'AD', 'AM', 'BC', 'PM', 'SCC', 'CC', 'DAY', 'DDD', 'DD', 'DY',
                        'D', 'FM', 'FX', 'HH24', 'HH12', 'HH', 'IYYY', 'IYY', 'IW', 'IY', 'I', 'J', 'MONTH', 'MON', 'MI',
                        'MM', 'Q', 'RRRR', 'RR', 'RM', 'SSSSS', 'SS', 'SYYYY', 'WW', 'W', 'Y,YYY', 'YYYY', 'YYY', 'YY',
                        'Y'];
  codes text[] := ARRAY['ADD', 'AMD', 'ADD', 'AMD', 'AD', 'AM', 'AD', 'AM', 'CC', 'CC', 'DAY', 'DDD', 'DD', 'DY', 'D', 'FM',
                        'FX', 'HH24', 'HH', 'HH', 'IYYY', 'IYY', 'IW', 'IY', 'I', 'J', 'MONTH', 'MON', 'MI', 'MM', 'Q',
                        'RRRR', 'RR', 'RM', 'SSSSS', 'SS', 'YYYY', 'WW', 'W', 'YCY', 'YYYY', 'YYY', 'YY', 'Y'];
  numeric text[] := ARRAY['CC', 'D', 'DD', 'DDD', 'HH', 'HH24', 'IW', 'IYYY', 'IYY', 'IY', 'I', 'J', 'MI', 'MM', 'Q', 'RR',
                          'RRRR', 'SS', 'SSSSS', 'WW', 'W', 'YCY', 'YYYY', 'YYY', 'YY', 'Y'];
  up text := upper(model);
  n integer := char_length(model);
  out text[] := '{}';
  i integer := 1;
  k integer;
  c text;
  close integer;
  item text;
BEGIN
  IF model IS NULL THEN
    RETURN NULL;
  END IF;
  WHILE i <= n LOOP
    c := substr(model, i, 1);
    IF c = '"' THEN
      close := strpos(substr(model, i + 1), '"');
      IF close = 0 THEN
        RETURN ARRAY['!'];
      END IF;
      out := out || ('Q' || substr(model, i + 1, close - 1));
      i := i + close + 1;
    ELSIF c !~ '^[A-Za-z0-9]$' THEN
      IF cardinality(out) > 0 AND left(out[cardinality(out)], 1) = 'S' THEN
        out[cardinality(out)] := out[cardinality(out)] || c;
      ELSE
        out := out || ('S' || c);
      END IF;
      i := i + 1;
    ELSE
      k := 0;
      FOR j IN 1 .. cardinality(names) LOOP
        IF substr(up, i, char_length(names[j])) = names[j] THEN
          k := j;
          EXIT;
        END IF;
      END LOOP;
      IF k = 0 THEN
        RETURN ARRAY['!'];
      END IF;
      item := 'E' || codes[k] || ':' || "ORV".casing(substr(model, i, char_length(names[k])));
      i := i + char_length(names[k]);
      IF codes[k] = ANY (numeric) AND substr(up, i, 2) = 'TH' THEN
        item := item || ':' || "ORV".casing(substr(model, i, 2));
        i := i + 2;
      END IF;
      out := out || item;
    END IF;
  END LOOP;
  RETURN out;
END $$;

-- A model read as one Oracle refuses ({'!'}) is refused when a value meets it.
CREATE FUNCTION "ORV".refuse_model(items text[], message text) RETURNS void LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF items = ARRAY['!'] THEN
    PERFORM "ORV".raise(message);
  END IF;
END $$;

-- A date as Oracle holds it: to the whole second, within its years (ORA-01841 beyond).
CREATE FUNCTION "ORV".whole_second(v timestamp) RETURNS timestamp LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF v < timestamp '0001-01-01' OR v >= timestamp '9999-12-31 23:59:59.5' THEN
    PERFORM "ORV".raise('ORA-01841: (full) year must be between -4713 and +9999, and not be 0');
  END IF;
  RETURN date_trunc('second', v + interval '0.5 second');
END $$;

-- The elements of the session's date format, read once while the format stays the same.
CREATE FUNCTION "ORV".session_date_elements() RETURNS text[] LANGUAGE plpgsql STABLE AS $$
DECLARE
  f text := "ORV".date_format();
  items text[];
BEGIN
  IF current_setting('orv.date_elements_of', true) = f THEN
    RETURN CAST(current_setting('orv.date_elements') AS text[]);
  END IF;
  items := "ORV".date_elements(f);
  PERFORM set_config('orv.date_elements', CAST(items AS text), false), set_config('orv.date_elements_of', f, false);
  RETURN items;
END $$;

CREATE FUNCTION "ORV".padded(v bigint, width integer, fm boolean) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN v < 0 THEN '-' ELSE '' END ||
         CASE WHEN fm THEN CAST(abs(v) AS text) ELSE lpad(CAST(abs(v) AS text), greatest(width, char_length(CAST(abs(v) AS text))), '0') END
$$;

-- 1ST, 2ND, 3RD, 4TH, 11TH ...; a capitalized TH writes lower case.
CREATE FUNCTION "ORV".ordinal(v bigint, casing text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT "ORV".cased(CASE WHEN v % 100 BETWEEN 11 AND 13 THEN 'TH' WHEN v % 10 = 1 THEN 'ST' WHEN v % 10 = 2 THEN 'ND'
                          WHEN v % 10 = 3 THEN 'RD' ELSE 'TH' END, CASE WHEN casing = 'I' THEN 'L' ELSE casing END)
$$;

CREATE FUNCTION "ORV".named(upper_text text, width integer, fm boolean, casing text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN fm THEN s ELSE rpad(s, greatest(width, char_length(s))) END FROM (SELECT "ORV".cased(upper_text, casing) AS s) AS c
$$;

-- TO_CHAR(date, model): English names (NLS_DATE_LANGUAGE AMERICAN), weeks from Sunday; FM
-- toggles the padding of every element after it.
-- `pg_model`, when given, is the server's own model for the same (date_model_pg): a model of
-- numbers and separators only (DD/MM/YYYY HH24:MI:SS), which the server writes as Oracle does.
CREATE FUNCTION "ORV".format_date(v timestamp, items text[], pg_model text DEFAULT NULL) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  months text[] := ARRAY['JANUARY', 'FEBRUARY', 'MARCH', 'APRIL', 'MAY', 'JUNE', 'JULY', 'AUGUST', 'SEPTEMBER', 'OCTOBER',
                         'NOVEMBER', 'DECEMBER'];
  days text[] := ARRAY['SUNDAY', 'MONDAY', 'TUESDAY', 'WEDNESDAY', 'THURSDAY', 'FRIDAY', 'SATURDAY'];
  roman text[] := ARRAY['I', 'II', 'III', 'IV', 'V', 'VI', 'VII', 'VIII', 'IX', 'X', 'XI', 'XII'];
  y integer;
  mo integer;
  d integer;
  h integer;
  mi integer;
  s integer;
  dow integer;
  doy integer;
  r text := '';
  fm boolean := false;
  it text;
  p text[];
  n bigint;
  w integer;
BEGIN
  IF v IS NULL OR items IS NULL THEN
    RETURN NULL;
  END IF;
  v := "ORV".whole_second(v);
  PERFORM "ORV".refuse_model(items, 'ORA-01821: date format not recognized');
  IF pg_model IS NOT NULL THEN
    RETURN pg_catalog.to_char(v, pg_model);
  END IF;
  y := EXTRACT(YEAR FROM v);
  mo := EXTRACT(MONTH FROM v);
  d := EXTRACT(DAY FROM v);
  h := EXTRACT(HOUR FROM v);
  mi := EXTRACT(MINUTE FROM v);
  s := EXTRACT(SECOND FROM v);
  dow := EXTRACT(DOW FROM v) + 1;
  doy := EXTRACT(DOY FROM v);
  FOREACH it IN ARRAY items LOOP
    IF left(it, 1) <> 'E' THEN
      r := r || substr(it, 2);
      CONTINUE;
    END IF;
    p := string_to_array(substr(it, 2), ':');
    n := NULL;
    CASE p[1]
      WHEN 'FM' THEN fm := NOT fm;
      WHEN 'FX' THEN NULL;
      WHEN 'AD' THEN r := r || "ORV".cased('AD', p[2]);
      WHEN 'ADD' THEN r := r || "ORV".cased('A.D.', p[2]);
      WHEN 'AM' THEN r := r || "ORV".cased(CASE WHEN h < 12 THEN 'AM' ELSE 'PM' END, p[2]);
      WHEN 'AMD' THEN r := r || "ORV".cased(CASE WHEN h < 12 THEN 'A.M.' ELSE 'P.M.' END, p[2]);
      WHEN 'DAY' THEN r := r || "ORV".named(days[dow], 9, fm, p[2]);
      WHEN 'DY' THEN r := r || "ORV".named(left(days[dow], 3), 3, fm, p[2]);
      WHEN 'MONTH' THEN r := r || "ORV".named(months[mo], 9, fm, p[2]);
      WHEN 'MON' THEN r := r || "ORV".named(left(months[mo], 3), 3, fm, p[2]);
      WHEN 'RM' THEN r := r || "ORV".named(roman[mo], 4, fm, p[2]);
      WHEN 'YCY' THEN
        r := r || CASE WHEN char_length("ORV".padded(y, 4, fm)) > 3
                       THEN overlay("ORV".padded(y, 4, fm) PLACING ',' || right("ORV".padded(y, 4, fm), 3)
                                    FROM char_length("ORV".padded(y, 4, fm)) - 2)
                       ELSE "ORV".padded(y, 4, fm) END;
      WHEN 'CC' THEN n := (y + 99) / 100; w := 2;
      WHEN 'D' THEN n := dow; w := 1;
      WHEN 'DD' THEN n := d; w := 2;
      WHEN 'DDD' THEN n := doy; w := 3;
      WHEN 'HH' THEN n := CASE WHEN h % 12 = 0 THEN 12 ELSE h % 12 END; w := 2;
      WHEN 'HH24' THEN n := h; w := 2;
      WHEN 'IW' THEN n := EXTRACT(WEEK FROM v); w := 2;
      WHEN 'IYYY' THEN n := EXTRACT(ISOYEAR FROM v); w := 4;
      WHEN 'IYY' THEN n := EXTRACT(ISOYEAR FROM v)::integer % 1000; w := 3;
      WHEN 'IY' THEN n := EXTRACT(ISOYEAR FROM v)::integer % 100; w := 2;
      WHEN 'I' THEN n := EXTRACT(ISOYEAR FROM v)::integer % 10; w := 1;
      WHEN 'J' THEN n := (CAST(v AS date) - date '1899-12-30') + 2415019; w := 7;
      WHEN 'MI' THEN n := mi; w := 2;
      WHEN 'MM' THEN n := mo; w := 2;
      WHEN 'Q' THEN n := (mo - 1) / 3 + 1; w := 1;
      WHEN 'RR', 'YY' THEN n := y % 100; w := 2;
      WHEN 'RRRR', 'YYYY' THEN n := y; w := 4;
      WHEN 'YYY' THEN n := y % 1000; w := 3;
      WHEN 'Y' THEN n := y % 10; w := 1;
      WHEN 'SS' THEN n := s; w := 2;
      WHEN 'SSSSS' THEN n := h * 3600 + mi * 60 + s; w := 5;
      WHEN 'WW' THEN n := (doy - 1) / 7 + 1; w := 2;
      WHEN 'W' THEN n := (d - 1) / 7 + 1; w := 1;
    END CASE;
    IF n IS NOT NULL THEN
      r := r || "ORV".padded(n, w, fm) || CASE WHEN p[3] IS NULL THEN '' ELSE "ORV".ordinal(n, p[3]) END;
    END IF;
  END LOOP;
  RETURN NULLIF(r, '');
END $$;

-- The server's model for a date model whose every element the server's to_char writes as
-- Oracle writes it (zero-padded numbers, separators, quoted text; no FM, TH or names); Null
-- for any other.
CREATE FUNCTION "ORV".date_model_pg(items text[]) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  same text[] := ARRAY['DD', 'MM', 'YYYY', 'YYY', 'YY', 'Y', 'HH24', 'MI', 'SS', 'SSSSS', 'DDD', 'D', 'J', 'Q', 'WW', 'W',
                       'IW', 'IYYY', 'IYY', 'IY', 'I', 'CC'];
  out text := '';
  it text;
  code text;
BEGIN
  IF items IS NULL OR items = ARRAY['!'] THEN
    RETURN NULL;
  END IF;
  FOREACH it IN ARRAY items LOOP
    IF strpos(it, '\') > 0 OR strpos(it, '"') > 0 THEN
      RETURN NULL;
    ELSIF left(it, 1) = 'S' THEN
      out := out || substr(it, 2);
    ELSIF left(it, 1) = 'Q' THEN
      out := out || '"' || substr(it, 2) || '"';
    ELSE
      code := split_part(substr(it, 2), ':', 1);
      IF split_part(substr(it, 2), ':', 3) <> '' THEN
        RETURN NULL;  -- TH
      END IF;
      code := CASE code WHEN 'RR' THEN 'YY' WHEN 'RRRR' THEN 'YYYY' WHEN 'HH' THEN 'HH12' ELSE code END;
      IF code <> 'HH12' AND NOT code = ANY (same) THEN
        RETURN NULL;
      END IF;
      out := out || code;
    END IF;
  END LOOP;
  RETURN out;
END $$;

-- A name of `names` (in full, else its first three letters) at `at`, any case: its number, or
-- minus its number when abbreviated; 0 for none.
CREATE FUNCTION "ORV".name_at(s text, at integer, names text[]) RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  FOR i IN 1 .. cardinality(names) LOOP
    IF upper(substr(s, at, char_length(names[i]))) = names[i] THEN
      RETURN i;
    END IF;
  END LOOP;
  FOR i IN 1 .. cardinality(names) LOOP
    IF upper(substr(s, at, 3)) = left(names[i], 3) THEN
      RETURN -i;
    END IF;
  END LOOP;
  RETURN 0;
END $$;

-- TO_DATE(text, model), lenient as Oracle is without FX: a separator of the model matches any
-- run of punctuation and blanks (or none), numbers may have fewer digits, a text that ends
-- early leaves the other fields at their defaults (the year and month of `now`, day 1,
-- midnight); YY takes the century of `now`, RR the one nearest it. After FX (each FX toggles
-- it, as FM) the text follows the model exactly.
CREATE FUNCTION "ORV".parse_date(s text, items text[], now timestamp) RETURNS timestamp(0) LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  months text[] := ARRAY['JANUARY', 'FEBRUARY', 'MARCH', 'APRIL', 'MAY', 'JUNE', 'JULY', 'AUGUST', 'SEPTEMBER', 'OCTOBER',
                         'NOVEMBER', 'DECEMBER'];
  days text[] := ARRAY['SUNDAY', 'MONDAY', 'TUESDAY', 'WEDNESDAY', 'THURSDAY', 'FRIDAY', 'SATURDAY'];
  roman text[] := ARRAY['I', 'II', 'III', 'IV', 'V', 'VI', 'VII', 'VIII', 'IX', 'X', 'XI', 'XII'];
  numeric text[] := ARRAY['CC', 'D', 'DD', 'DDD', 'HH', 'HH24', 'IW', 'IYYY', 'IYY', 'IY', 'I', 'J', 'MI', 'MM', 'Q', 'RR',
                          'RRRR', 'SS', 'SSSSS', 'WW', 'W', 'YCY', 'YYYY', 'YYY', 'YY', 'Y'];
  -- Each number's range, and Oracle's error beyond it.
  range_codes text[] := ARRAY['DD', 'MM', 'HH', 'HH24', 'MI', 'SS', 'SSSSS', 'DDD', 'J', 'D'];
  range_low bigint[] := ARRAY[1, 1, 1, 0, 0, 0, 0, 1, 1, 1];
  range_high bigint[] := ARRAY[31, 12, 12, 23, 59, 59, 86399, 366, 5373484, 7];
  range_errors text[] := ARRAY['ORA-01847: day of month must be between 1 and last day of month', 'ORA-01843: not a valid month',
                               'ORA-01849: hour must be between 1 and 12', 'ORA-01850: hour must be between 0 and 23',
                               'ORA-01851: minutes must be between 0 and 59', 'ORA-01852: seconds must be between 0 and 59',
                               'ORA-01853: seconds in day must be between 0 and 86399',
                               'ORA-01848: day of year must be between 1 and 365 (366 for leap year)',
                               'ORA-01854: julian date must be between 1 and 5373484', 'ORA-01846: not a valid day of the week'];
  k_range integer;
  this_year integer := EXTRACT(YEAR FROM now);
  y integer := this_year;
  mo integer := EXTRACT(MONTH FROM now);
  d integer := 1;
  h integer := 0;
  mi integer := 0;
  ss integer := 0;
  twelve boolean := false;
  pm boolean := false;
  doy integer;
  sod integer;
  jul bigint;
  pos integer := 1;
  len integer := char_length(s);
  fx boolean := false;
  fm boolean := false;
  code text;
  it text;
  width integer;
  v bigint;
  got integer;
  m integer;
  c text;
BEGIN
  IF s IS NULL OR s = '' OR items IS NULL THEN
    RETURN NULL;
  END IF;
  PERFORM "ORV".refuse_model(items, 'ORA-01821: date format not recognized');
  FOR k IN 1 .. cardinality(items) LOOP
    it := items[k];
    code := split_part(substr(it, 2), ':', 1);
    IF left(it, 1) = 'E' AND code IN ('FM', 'FX') THEN
      IF code = 'FM' THEN fm := NOT fm; ELSE fx := NOT fx; END IF;
      CONTINUE;
    END IF;
    IF left(it, 1) = 'S' THEN
      IF fx THEN
        IF pos > len THEN
          PERFORM "ORV".raise('ORA-01840: input value not long enough for date format');
        END IF;
        IF upper(substr(s, pos, char_length(it) - 1)) <> upper(substr(it, 2)) THEN
          PERFORM "ORV".raise('ORA-01861: literal does not match format string');
        END IF;
        pos := pos + char_length(it) - 1;
      ELSE
        WHILE pos <= len AND substr(s, pos, 1) !~ '^[A-Za-z0-9]$' AND ascii(substr(s, pos, 1)) < 128 LOOP
          pos := pos + 1;
        END LOOP;
      END IF;
      CONTINUE;
    END IF;
    IF NOT fx THEN
      WHILE pos <= len AND substr(s, pos, 1) IN (' ', E'\t', E'\n', E'\r') LOOP
        pos := pos + 1;
      END LOOP;
    END IF;
    IF pos > len THEN
      IF fx THEN
        PERFORM "ORV".raise('ORA-01840: input value not long enough for date format');
      END IF;
      EXIT;  -- the rest of the model keeps its defaults
    END IF;
    IF left(it, 1) = 'Q' THEN
      IF upper(substr(s, pos, char_length(it) - 1)) <> upper(substr(it, 2)) THEN
        PERFORM "ORV".raise('ORA-01861: literal does not match format string');
      END IF;
      pos := pos + char_length(it) - 1;
      CONTINUE;
    END IF;
    IF code = ANY (numeric) THEN
      width := CASE WHEN code IN ('YYYY', 'RRRR') THEN 4
                    -- With a separator (or nothing) after it, a two-digit year takes four digits.
                    WHEN code IN ('YY', 'RR') THEN
                      CASE WHEN fx OR (k < cardinality(items) AND left(items[k + 1], 1) = 'E'
                                       AND split_part(substr(items[k + 1], 2), ':', 1) = ANY (numeric)) THEN 2 ELSE 4 END
                    WHEN code = 'YCY' THEN 5
                    WHEN code IN ('YYY', 'DDD') THEN 3
                    WHEN code IN ('Y', 'D') THEN 1
                    WHEN code = 'J' THEN 7
                    WHEN code = 'SSSSS' THEN 5
                    ELSE 2 END;
      IF code IN ('CC', 'Q', 'WW', 'W', 'IW', 'IYYY', 'IYY', 'IY', 'I') THEN
        PERFORM "ORV".raise('ORA-01820: format code cannot appear in date input format');
      END IF;
      IF code = 'MM' AND substr(s, pos, 1) ~ '^[A-Za-z]$' THEN
        m := "ORV".name_at(s, pos, months);
        IF m = 0 THEN
          PERFORM "ORV".raise('ORA-01843: not a valid month');
        END IF;
        pos := pos + CASE WHEN m > 0 THEN char_length(months[m]) ELSE 3 END;
        mo := abs(m);
        CONTINUE;
      END IF;
      v := 0;
      got := 0;
      LOOP
        c := substr(s, pos, 1);
        EXIT WHEN pos > len OR got >= width OR NOT (c ~ '^[0-9]$' OR (code = 'YCY' AND c = ',' AND got = 1));
        IF c <> ',' THEN
          v := v * 10 + ascii(c) - 48;
          got := got + 1;
        END IF;
        pos := pos + 1;
      END LOOP;
      IF got = 0 THEN
        PERFORM "ORV".raise('ORA-01858: a non-numeric character was found where a numeric was expected');
      END IF;
      IF fx AND NOT fm AND got < width AND code <> 'YCY' THEN
        PERFORM "ORV".raise('ORA-01862: the numeric value does not match the length of the format item');
      END IF;
      k_range := array_position(range_codes, code);
      IF k_range IS NOT NULL AND (v < range_low[k_range] OR v > range_high[k_range]) THEN
        PERFORM "ORV".raise(range_errors[k_range]);
      END IF;
      CASE code
        WHEN 'DD' THEN d := v;
        WHEN 'MM' THEN mo := v;
        WHEN 'YYYY', 'YCY' THEN y := v;
        WHEN 'YYY' THEN y := this_year / 1000 * 1000 + v;
        WHEN 'Y' THEN y := this_year / 10 * 10 + v;
        WHEN 'YY' THEN y := CASE WHEN got > 2 THEN v ELSE this_year / 100 * 100 + v END;
        WHEN 'RR', 'RRRR' THEN
          y := CASE WHEN got > 2 THEN v
                    WHEN v < 50 AND this_year % 100 < 50 THEN this_year / 100 * 100 + v
                    WHEN v < 50 THEN this_year / 100 * 100 + 100 + v
                    WHEN this_year % 100 < 50 THEN this_year / 100 * 100 - 100 + v
                    ELSE this_year / 100 * 100 + v END;
        WHEN 'HH' THEN h := v; twelve := true;
        WHEN 'HH24' THEN h := v;
        WHEN 'MI' THEN mi := v;
        WHEN 'SS' THEN ss := v;
        WHEN 'SSSSS' THEN sod := v;
        WHEN 'DDD' THEN doy := v;
        WHEN 'J' THEN jul := v;
        ELSE NULL;
      END CASE;
      CONTINUE;
    END IF;
    IF code IN ('MON', 'MONTH') THEN
      m := "ORV".name_at(s, pos, months);
      IF m = 0 THEN
        PERFORM "ORV".raise('ORA-01843: not a valid month');
      END IF;
      pos := pos + CASE WHEN m > 0 THEN char_length(months[m]) ELSE 3 END;
      mo := abs(m);
    ELSIF code IN ('DAY', 'DY') THEN
      m := "ORV".name_at(s, pos, days);
      IF m = 0 THEN
        PERFORM "ORV".raise('ORA-01846: not a valid day of the week');
      END IF;
      pos := pos + CASE WHEN m > 0 THEN char_length(days[m]) ELSE 3 END;
    ELSIF code IN ('AM', 'AMD') THEN
      IF upper(substr(s, pos, 2)) IN ('AM', 'PM') THEN
        pm := upper(substr(s, pos, 2)) = 'PM';
        pos := pos + 2;
      ELSIF upper(substr(s, pos, 4)) IN ('A.M.', 'P.M.') THEN
        pm := upper(substr(s, pos, 4)) = 'P.M.';
        pos := pos + 4;
      ELSE
        PERFORM "ORV".raise('ORA-01855: AM/A.M. or PM/P.M. required');
      END IF;
    ELSIF code IN ('AD', 'ADD') THEN
      IF upper(substr(s, pos, 2)) = 'AD' THEN
        pos := pos + 2;
      ELSIF upper(substr(s, pos, 4)) = 'A.D.' THEN
        pos := pos + 4;
      ELSE
        PERFORM "ORV".raise('ORA-01856: BC/B.C. or AD/A.D. required');
      END IF;
    ELSIF code = 'RM' THEN
      m := 0;
      FOR r IN REVERSE 12 .. 1 LOOP  -- the longest numerals first (XII before XI before X)
        IF upper(substr(s, pos, char_length(roman[r]))) = roman[r]
           AND substr(s, pos + char_length(roman[r]), 1) !~ '^[A-Za-z]$' THEN
          m := r;
          EXIT;
        END IF;
      END LOOP;
      IF m = 0 THEN
        PERFORM "ORV".raise('ORA-01843: not a valid month');
      END IF;
      pos := pos + char_length(roman[m]);
      mo := m;
    ELSE
      PERFORM "ORV".raise('ORA-01821: date format not recognized');
    END IF;
  END LOOP;
  IF NOT fx THEN
    WHILE pos <= len AND substr(s, pos, 1) IN (' ', E'\t', E'\n', E'\r') LOOP
      pos := pos + 1;
    END LOOP;
  END IF;
  IF pos <= len THEN
    PERFORM "ORV".raise('ORA-01830: date format picture ends before converting entire input string');
  END IF;
  IF y < 1 OR y > 9999 THEN
    PERFORM "ORV".raise('ORA-01841: (full) year must be between -4713 and +9999, and not be 0');
  END IF;
  IF jul IS NOT NULL THEN
    IF jul - 2415019 < date '0001-01-01' - date '1899-12-30' OR jul - 2415019 > date '9999-12-31' - date '1899-12-30' THEN
      PERFORM "ORV".raise('ORA-01854: julian date must be between 1 and 5373484');
    END IF;
    y := EXTRACT(YEAR FROM date '1899-12-30' + (jul - 2415019)::integer);
    mo := EXTRACT(MONTH FROM date '1899-12-30' + (jul - 2415019)::integer);
    d := EXTRACT(DAY FROM date '1899-12-30' + (jul - 2415019)::integer);
  ELSIF doy IS NOT NULL THEN
    IF doy > (CASE WHEN (y % 4 = 0 AND y % 100 <> 0) OR y % 400 = 0 THEN 366 ELSE 365 END) THEN
      PERFORM "ORV".raise('ORA-01848: day of year must be between 1 and 365 (366 for leap year)');
    END IF;
    mo := EXTRACT(MONTH FROM make_date(y, 1, 1) + (doy - 1));
    d := EXTRACT(DAY FROM make_date(y, 1, 1) + (doy - 1));
  END IF;
  IF d > EXTRACT(DAY FROM make_date(y, mo, 1) + interval '1 month' - interval '1 day') THEN
    PERFORM "ORV".raise('ORA-01839: date not valid for month specified');
  END IF;
  IF twelve THEN
    h := h % 12 + CASE WHEN pm THEN 12 ELSE 0 END;
  END IF;
  IF sod IS NOT NULL THEN
    h := sod / 3600;
    mi := sod / 60 % 60;
    ss := sod % 60;
  END IF;
  RETURN make_timestamp(y, mo, d, h, mi, ss);
END $$;

-- The unit TRUNC and ROUND of a date cut at, as Oracle names it; Null for one it does not know.
CREATE FUNCTION "ORV".date_unit(model text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN m IN ('CC', 'SCC') THEN 'century'
              WHEN m IN ('SYYYY', 'YYYY', 'YEAR', 'SYEAR', 'YYY', 'YY', 'Y') THEN 'year'
              WHEN m IN ('IYYY', 'IYY', 'IY', 'I') THEN 'isoyear'
              WHEN m = 'Q' THEN 'quarter'
              WHEN m IN ('MONTH', 'MON', 'MM', 'RM') THEN 'month'
              WHEN m = 'WW' THEN 'ww'
              WHEN m = 'IW' THEN 'iw'
              WHEN m = 'W' THEN 'w'
              WHEN m IN ('DDD', 'DD', 'J') THEN 'day'
              WHEN m IN ('DAY', 'DY', 'D') THEN 'weekstart'
              WHEN m IN ('HH', 'HH12', 'HH24') THEN 'hour'
              WHEN m = 'MI' THEN 'minute' END
  FROM (SELECT upper(replace(model, ' ', '')) AS m) AS given
$$;

-- TRUNC(d, unit): the start of the unit holding d; ROUND(d, unit): that start or the next
-- unit's, by Oracle's calendar rules: a century rounds up from its year 51, a year from 1 July,
-- a quarter from the 16th of its second month, a month from the 16th; the units of fixed length
-- at their middle, in whole seconds.
CREATE FUNCTION "ORV".date_cut(v timestamp, model text, round boolean) RETURNS timestamp(0) LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  u text := "ORV".date_unit(model);
  day timestamp;
  y integer;
  first integer;
  start timestamp;
  next timestamp;
  up boolean := false;
BEGIN
  IF v IS NULL OR model IS NULL THEN
    RETURN NULL;
  END IF;
  v := "ORV".whole_second(v);
  IF u IS NULL THEN
    PERFORM "ORV".raise('ORA-01899: bad precision specifier');
  END IF;
  day := date_trunc('day', v);
  y := EXTRACT(YEAR FROM v);
  CASE u
    WHEN 'century' THEN
      first := (y - 1) / 100 * 100 + 1;
      start := make_timestamp(first, 1, 1, 0, 0, 0);
      next := start + interval '100 years';
      up := y - first >= 50;
    WHEN 'year' THEN
      start := date_trunc('year', v);
      next := start + interval '1 year';
      up := EXTRACT(MONTH FROM v) >= 7;
    WHEN 'isoyear' THEN
      start := make_timestamp(EXTRACT(ISOYEAR FROM v)::integer, 1, 4, 0, 0, 0);
      start := start - ((EXTRACT(ISODOW FROM start)::integer - 1) * interval '1 day');
      next := make_timestamp(EXTRACT(ISOYEAR FROM v)::integer + 1, 1, 4, 0, 0, 0);
      next := next - ((EXTRACT(ISODOW FROM next)::integer - 1) * interval '1 day');
    WHEN 'quarter' THEN
      start := date_trunc('quarter', v);
      next := start + interval '3 months';
      up := (EXTRACT(MONTH FROM v)::integer - 1) % 3 = 2
            OR ((EXTRACT(MONTH FROM v)::integer - 1) % 3 = 1 AND EXTRACT(DAY FROM v) >= 16);
    WHEN 'month' THEN
      start := date_trunc('month', v);
      next := start + interval '1 month';
      up := EXTRACT(DAY FROM v) >= 16;
    WHEN 'ww' THEN
      start := date_trunc('year', v) + ((EXTRACT(DOY FROM v)::integer - 1) / 7 * 7) * interval '1 day';
      next := start + interval '7 days';
    WHEN 'iw' THEN
      start := day - ((EXTRACT(ISODOW FROM v)::integer - 1) * interval '1 day');
      next := start + interval '7 days';
    WHEN 'w' THEN
      start := day - (((EXTRACT(DAY FROM v)::integer - 1) % 7) * interval '1 day');
      next := start + interval '7 days';
    WHEN 'day' THEN
      start := day;
      next := day + interval '1 day';
    WHEN 'weekstart' THEN
      start := day - (EXTRACT(DOW FROM v)::integer * interval '1 day');
      next := start + interval '7 days';
    WHEN 'hour' THEN
      start := date_trunc('hour', v);
      next := start + interval '1 hour';
    WHEN 'minute' THEN
      start := date_trunc('minute', v);
      next := start + interval '1 minute';
  END CASE;
  IF NOT round THEN
    RETURN start;
  END IF;
  IF u NOT IN ('century', 'year', 'quarter', 'month') THEN
    up := EXTRACT(EPOCH FROM v - start) * 2 >= EXTRACT(EPOCH FROM next - start);
  END IF;
  IF up THEN
    start := next;
  END IF;
  IF start > timestamp '9999-12-31 23:59:59' THEN
    PERFORM "ORV".raise('ORA-01841: (full) year must be between -4713 and +9999, and not be 0');
  END IF;
  RETURN start;
END $$;

CREATE FUNCTION "ORV".trunc(d timestamp, model text DEFAULT 'DD') RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT "ORV".date_cut(d, model, false)
$$;
CREATE FUNCTION "ORV".round(d timestamp, model text DEFAULT 'DD') RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT "ORV".date_cut(d, model, true)
$$;

-- A number model's parts: {fm, blank zero (B), scientific (EEEE), TM, sign (' ', 'S' leading,
-- 'T' trailing S, 'M' MI, 'P' PR), $, L, integer places ('9', '0', 'g' a group), groups ('G'
-- the session's, ',' itself, one per g), point ('' none, 'D' the session's, '.'), decimal
-- places}; {'!'} for a model Oracle refuses, Null for Null.
CREATE FUNCTION "ORV".number_model(model text) RETURNS text[] LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  up text := upper(model);
  n integer := char_length(model);
  i integer := 1;
  c text;
  fm boolean := false;
  blank boolean := false;
  sci boolean := false;
  tm boolean := false;
  sign text := ' ';
  dollar boolean := false;
  currency boolean := false;
  int_items text := '';
  groups text := '';
  point text := '';
  frac text := '';
  any_digit boolean := false;
BEGIN
  IF model IS NULL THEN
    RETURN NULL;
  END IF;
  WHILE i <= n LOOP
    c := substr(up, i, 1);
    IF substr(up, i, 2) = 'FM' THEN
      fm := true;
      i := i + 2;
    ELSIF substr(up, i, 2) = 'TM' THEN
      i := i + 2;
      IF substr(up, i, 1) = '9' THEN
        i := i + 1;
      END IF;
      IF i <= n OR any_digit THEN
        RETURN ARRAY['!'];
      END IF;
      tm := true;
    ELSIF substr(up, i, 2) IN ('MI', 'PR') THEN
      IF i + 1 <> n OR sign <> ' ' THEN
        RETURN ARRAY['!'];
      END IF;
      sign := CASE WHEN c = 'M' THEN 'M' ELSE 'P' END;
      i := i + 2;
    ELSIF c = 'S' THEN
      IF sign <> ' ' THEN
        RETURN ARRAY['!'];
      END IF;
      IF NOT any_digit AND i < n THEN
        sign := 'S';
      ELSIF i = n AND any_digit THEN
        sign := 'T';
      ELSE
        RETURN ARRAY['!'];
      END IF;
      i := i + 1;
    ELSIF substr(up, i, 4) = 'EEEE' THEN
      -- After the digits, before a trailing sign only; no group separators.
      IF NOT any_digit OR sci OR groups <> '' THEN
        RETURN ARRAY['!'];
      END IF;
      sci := true;
      i := i + 4;
    ELSIF sci THEN
      RETURN ARRAY['!'];
    ELSIF c = 'B' THEN
      blank := true;
      i := i + 1;
    ELSIF c IN ('$', 'L') THEN
      IF (c = '$' AND dollar) OR (c = 'L' AND currency) THEN
        RETURN ARRAY['!'];
      END IF;
      IF c = '$' THEN dollar := true; ELSE currency := true; END IF;
      i := i + 1;
    ELSIF c IN ('9', '0') THEN
      IF point = '' THEN int_items := int_items || c; ELSE frac := frac || c; END IF;
      any_digit := true;
      i := i + 1;
    ELSIF c IN (',', 'G') THEN
      IF point <> '' OR NOT any_digit THEN
        RETURN ARRAY['!'];
      END IF;
      int_items := int_items || 'g';
      groups := groups || c;
      i := i + 1;
    ELSIF c IN ('.', 'D') THEN
      IF point <> '' THEN
        RETURN ARRAY['!'];
      END IF;
      point := c;
      i := i + 1;
    ELSE
      RETURN ARRAY['!'];  -- V, RN, X, C, U and anything else: not used by the system
    END IF;
  END LOOP;
  IF NOT (any_digit OR tm OR point <> '') THEN
    RETURN ARRAY['!'];
  END IF;
  RETURN ARRAY[fm::text, blank::text, sci::text, tm::text, sign, dollar::text, currency::text, int_items, groups, point, frac];
END $$;

-- The session's decimal and group characters and currency, or those that TO_CHAR's and
-- TO_NUMBER's third argument gives ("NLS_NUMERIC_CHARACTERS = ',.' NLS_CURRENCY = 'R$'").
CREATE FUNCTION "ORV".nls_value(params text, key text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN strpos(upper(params), key) = 0 THEN NULL
              WHEN rest ~ '^[''"]' THEN substring(rest FROM 2 FOR CASE WHEN strpos(substr(rest, 2), left(rest, 1)) = 0
                                                                        THEN char_length(rest) ELSE strpos(substr(rest, 2), left(rest, 1)) - 1 END)
              ELSE split_part(rest, ' ', 1) END
  FROM (SELECT ltrim(substr(params, strpos(upper(params), key) + char_length(key)), ' =') AS rest) AS after
$$;

-- What the argument gives: {decimal, group, currency}, Null where it says nothing.
CREATE FUNCTION "ORV".nls_given(params text) RETURNS text[] LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  n text := "ORV".nls_value(params, 'NLS_NUMERIC_CHARACTERS');
  two boolean := char_length(n) = 2 AND left(n, 1) <> right(n, 1);
BEGIN
  RETURN ARRAY[CASE WHEN two THEN left(n, 1) END, CASE WHEN two THEN right(n, 1) END,
               NULLIF("ORV".nls_value(params, 'NLS_CURRENCY'), '')];
END $$;

CREATE FUNCTION "ORV".nls_symbols(params text) RETURNS text[] LANGUAGE sql STABLE AS $$
  SELECT ARRAY[COALESCE(("ORV".nls_given(params))[1], "ORV".decimal_char()),
               COALESCE(("ORV".nls_given(params))[2], "ORV".group_char()),
               COALESCE(("ORV".nls_given(params))[3], NULLIF(current_setting('orv.nls_currency', true), ''), '$')]
$$;

-- The body with the model's sign, padded to the model's width without FM.
CREATE FUNCTION "ORV".signed(body text, negative boolean, m text[]) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN m[1]::boolean OR char_length(s) >= width THEN s ELSE repeat(' ', width - char_length(s)) || s END
  FROM (SELECT CASE m[5] WHEN 'S' THEN CASE WHEN negative THEN '-' ELSE '+' END || body
                         WHEN 'T' THEN body || CASE WHEN negative THEN '-' ELSE '+' END
                         WHEN 'M' THEN body || CASE WHEN negative THEN '-' WHEN m[1]::boolean THEN '' ELSE ' ' END
                         WHEN 'P' THEN CASE WHEN negative THEN '<' || body || '>' WHEN m[1]::boolean THEN body ELSE body || ' ' END
                         ELSE CASE WHEN negative THEN '-' ELSE '' END || body END AS s,
               char_length(m[8]) + char_length(m[11]) + CASE WHEN m[10] <> '' THEN 1 ELSE 0 END +
               CASE WHEN m[3]::boolean THEN 4 ELSE 0 END + CASE WHEN m[5] = 'P' THEN 2 ELSE 1 END +
               CASE WHEN m[6]::boolean THEN 1 ELSE 0 END + CASE WHEN m[7]::boolean THEN 10 ELSE 0 END AS width) AS parts
$$;

-- TO_CHAR(number, model): rounded half away from zero to the model's decimals; '#' over the
-- whole width when the integer part does not fit; a zero integer part shows 0 only without a
-- fraction or with a 0 in the model (never with B); FM drops the padding and the trailing
-- zeros that stand in 9 places.
CREATE FUNCTION "ORV".format_number(v numeric, m text[], sym text[]) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  fm boolean;
  frac integer;
  rounded numeric;
  int_digits text;
  frac_digits text;
  positions integer;
  first_zero integer;
  lead integer;
  body text := '';
  k integer := 0;
  g integer := 0;
  printed boolean := false;
  c text;
  e integer := 0;
  t text;
  mantissa numeric;
  width integer;
  keep integer;
BEGIN
  IF v IS NULL OR m IS NULL THEN
    RETURN NULL;
  END IF;
  PERFORM "ORV".refuse_model(m, 'ORA-01481: invalid number format model');
  IF m[4]::boolean THEN
    RETURN NULLIF(replace(regexp_replace(CAST(trim_scale(v) AS text), '^(-?)0\.', '\1.'), '.', sym[1]), '');
  END IF;
  fm := m[1]::boolean;
  frac := char_length(m[11]);
  IF m[6]::boolean THEN body := '$'; END IF;
  IF m[7]::boolean THEN body := body || sym[3]; END IF;
  IF m[3]::boolean THEN
    -- EEEE: one digit before the point, then the exponent with its sign and two digits at least.
    IF v <> 0 THEN
      t := CAST(abs(v) AS text);
      IF abs(v) >= 1 THEN
        e := char_length(split_part(t, '.', 1)) - 1;
      ELSE
        e := -(char_length(substring(split_part(t, '.', 2) FROM '^0*')) + 1);
      END IF;
      mantissa := round(abs(v) * power(10::numeric, -e), frac);
      IF mantissa >= 10 THEN
        e := e + 1;
        mantissa := round(mantissa / 10, frac);
      END IF;
    ELSE
      mantissa := 0;
    END IF;
    body := body || CAST(trunc(mantissa) AS text);
    IF m[10] <> '' THEN
      body := body || CASE WHEN m[10] = 'D' THEN sym[1] ELSE '.' END ||
              CASE WHEN frac > 0 THEN lpad(CAST(trunc((mantissa - trunc(mantissa)) * power(10::numeric, frac)) AS text), frac, '0') ELSE '' END;
    END IF;
    body := body || 'E' || CASE WHEN e < 0 THEN '-' ELSE '+' END || lpad(CAST(abs(e) AS text), greatest(2, char_length(CAST(abs(e) AS text))), '0');
    RETURN "ORV".signed(body, v < 0, m);
  END IF;
  rounded := round(abs(v), frac);
  int_digits := CASE WHEN trunc(rounded) = 0 THEN '' ELSE CAST(trunc(rounded) AS text) END;
  frac_digits := CASE WHEN frac > 0 THEN lpad(CAST(trunc((rounded - trunc(rounded)) * power(10::numeric, frac)) AS text), frac, '0') ELSE '' END;
  positions := char_length(replace(m[8], 'g', ''));
  width := char_length(m[8]) + frac + CASE WHEN m[10] <> '' THEN 1 ELSE 0 END + CASE WHEN m[5] = 'P' THEN 2 ELSE 1 END +
           CASE WHEN m[6]::boolean THEN 1 ELSE 0 END + CASE WHEN m[7]::boolean THEN 10 ELSE 0 END;
  IF char_length(int_digits) > positions THEN
    RETURN repeat('#', width);
  END IF;
  IF rounded = 0 AND m[2]::boolean THEN
    RETURN CASE WHEN fm THEN NULL ELSE repeat(' ', width) END;
  END IF;
  first_zero := strpos(replace(m[8], 'g', ''), '0') - 1;
  IF first_zero < 0 OR (m[2]::boolean AND int_digits = '') THEN
    first_zero := positions;
  END IF;
  IF int_digits = '' AND first_zero = positions AND frac = 0 AND positions > 0 THEN
    int_digits := '0';
  END IF;
  lead := positions - char_length(int_digits);
  FOR i IN 1 .. char_length(m[8]) LOOP
    c := substr(m[8], i, 1);
    IF c = 'g' THEN
      g := g + 1;
      IF printed THEN
        body := body || CASE WHEN substr(m[9], g, 1) = 'G' THEN sym[2] ELSE ',' END;
      END IF;
      CONTINUE;
    END IF;
    IF k >= lead THEN
      body := body || substr(int_digits, k - lead + 1, 1);
      printed := true;
    ELSIF k >= first_zero THEN
      body := body || '0';
      printed := true;
    END IF;
    k := k + 1;
  END LOOP;
  IF m[10] <> '' THEN
    IF fm THEN
      keep := char_length(m[11]) - strpos(reverse(m[11]), '0') + 1;
      IF strpos(m[11], '0') = 0 THEN keep := 0; END IF;
      WHILE char_length(frac_digits) > keep AND right(frac_digits, 1) = '0' LOOP
        frac_digits := left(frac_digits, -1);
      END LOOP;
    END IF;
    body := body || CASE WHEN m[10] = 'D' THEN sym[1] ELSE '.' END || frac_digits;
  END IF;
  -- Oracle keeps the sign of a negative value that rounds to zero ("-.00").
  RETURN NULLIF("ORV".signed(body, v < 0, m), '');
END $$;

-- TO_NUMBER(text, model): the text as the model writes numbers; ORA-01722 for anything else.
CREATE FUNCTION "ORV".parse_number(s text, m text[], sym text[]) RETURNS numeric LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  t text := btrim(s, ' ');
  negative boolean := false;
  e text := '';
  at integer;
  digits text := '';
  int_count integer := 0;
  frac_count integer := 0;
  point boolean := false;
  c text;
  point_char text;
  group_chars text := '';
BEGIN
  IF s IS NULL OR s = '' OR m IS NULL THEN
    RETURN NULL;
  END IF;
  PERFORM "ORV".refuse_model(m, 'ORA-01481: invalid number format model');
  IF m[4]::boolean THEN
    RETURN "ORV".to_number(t);
  END IF;
  IF m[5] = 'P' AND char_length(t) >= 2 AND left(t, 1) = '<' AND right(t, 1) = '>' THEN
    negative := true;
    t := substr(t, 2, char_length(t) - 2);
  ELSIF m[5] IN ('M', 'T') THEN
    IF right(t, 1) = '-' OR (m[5] = 'T' AND right(t, 1) = '+') THEN
      negative := right(t, 1) = '-';
      t := left(t, -1);
    ELSIF m[5] = 'T' THEN
      PERFORM "ORV".raise('ORA-01722: invalid number');
    END IF;
  ELSIF left(t, 1) IN ('-', '+') THEN
    IF m[5] = 'P' THEN
      PERFORM "ORV".raise('ORA-01722: invalid number');
    END IF;
    negative := left(t, 1) = '-';
    t := substr(t, 2);
  ELSIF m[5] = 'S' THEN
    PERFORM "ORV".raise('ORA-01722: invalid number');
  END IF;
  IF m[6]::boolean AND left(t, 1) = '$' THEN
    t := substr(t, 2);
  END IF;
  IF m[7]::boolean AND sym[3] <> '' AND left(t, char_length(sym[3])) = sym[3] THEN
    t := substr(t, char_length(sym[3]) + 1);
  END IF;
  IF m[3]::boolean THEN
    -- d.ddE+dd: the exponent a sign and digits.
    at := strpos(upper(t), 'E');
    e := substr(t, at + 1);
    IF at = 0 OR e !~ '^[+-][0-9]*$' THEN
      PERFORM "ORV".raise('ORA-01722: invalid number');
    END IF;
    t := left(t, at - 1);
  END IF;
  point_char := CASE m[10] WHEN 'D' THEN sym[1] WHEN '.' THEN '.' ELSE NULL END;
  FOR i IN 1 .. char_length(m[9]) LOOP
    group_chars := group_chars || CASE WHEN substr(m[9], i, 1) = 'G' THEN sym[2] ELSE ',' END;
  END LOOP;
  FOR i IN 1 .. char_length(t) LOOP
    c := substr(t, i, 1);
    IF c ~ '^[0-9]$' THEN
      digits := digits || c;
      IF point THEN frac_count := frac_count + 1; ELSE int_count := int_count + 1; END IF;
    ELSIF NOT point AND c = point_char THEN
      point := true;
      digits := digits || '.';
    ELSIF NOT point AND group_chars <> '' AND strpos(group_chars, c) > 0 THEN
      CONTINUE;
    ELSE
      PERFORM "ORV".raise('ORA-01722: invalid number');
    END IF;
  END LOOP;
  IF int_count + frac_count = 0 OR int_count > char_length(replace(m[8], 'g', '')) OR frac_count > char_length(m[11]) THEN
    PERFORM "ORV".raise('ORA-01722: invalid number');
  END IF;
  IF e <> '' THEN
    digits := digits || 'e' || e;
  END IF;
  RETURN CASE WHEN negative THEN -CAST(digits AS numeric) ELSE CAST(digits AS numeric) END;
END $$;

-- ---- conversions ----------------------------------------------------------------------------

-- Oracle's text of a number: no trailing zeros, no 0 before the point, the session's decimal.
CREATE FUNCTION "ORV".txt(v numeric) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT replace(regexp_replace(CAST(trim_scale(v) AS text), '^(-?)0\.', '\1.'), '.', "ORV".decimal_char())
$$;
CREATE FUNCTION "ORV".txt(v text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE FUNCTION "ORV".txt(v double precision) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT "ORV".txt(CAST(v AS numeric))
$$;

-- TO_NUMBER(text): the session's decimal character, nothing else.
CREATE FUNCTION "ORV".to_number(s text) RETURNS numeric LANGUAGE plpgsql STABLE AS $$
DECLARE
  d text := "ORV".decimal_char();
  t text := btrim(s);
BEGIN
  IF t IS NULL OR t = '' THEN
    RETURN NULL;
  END IF;
  IF d <> '.' THEN
    IF strpos(t, '.') > 0 THEN
      PERFORM "ORV".raise('ORA-01722: invalid number');
    END IF;
    t := replace(t, d, '.');
  END IF;
  IF t !~ '^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$' THEN
    PERFORM "ORV".raise('ORA-01722: invalid number');
  END IF;
  RETURN CAST(t AS numeric);
END $$;
CREATE FUNCTION "ORV".to_number(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;

-- TO_NUMBER(text, model[, nls]): D and G are the session's characters (or those given).
CREATE FUNCTION "ORV".to_number(s text, model text, nls text DEFAULT NULL) RETURNS numeric LANGUAGE sql STABLE AS $$
  SELECT "ORV".parse_number(s, "ORV".number_model(model), "ORV".nls_symbols(nls))
$$;

CREATE FUNCTION "ORV".num(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE FUNCTION "ORV".num(v text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT "ORV".to_number(v) $$;
CREATE FUNCTION "ORV".num(v double precision) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT CAST(v AS numeric) $$;
CREATE FUNCTION "ORV".num(v timestamp) RETURNS numeric LANGUAGE sql VOLATILE AS $$
  SELECT CAST("ORV".raise('ORA-00932: inconsistent datatypes: expected NUMBER got DATE') AS numeric)
$$;

-- A date beyond Oracle's years (-4712 to 9999) is ORA-01841.
CREATE FUNCTION "ORV".in_range(d timestamp) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN d > timestamp '9999-12-31 23:59:59'
              THEN CAST("ORV".raise('ORA-01841: (full) year must be between -4713 and +9999, and not be 0') AS timestamp)
              ELSE CAST(d AS timestamp(0)) END
$$;

-- TO_DATE(text, model): Null for a Null model; TO_DATE(text) reads the session's format.
CREATE FUNCTION "ORV".to_date(s text, m text) RETURNS timestamp(0) LANGUAGE sql STABLE AS $$
  SELECT "ORV".parse_date(s, "ORV".date_elements(m), "ORV".sysdate())
$$;
CREATE FUNCTION "ORV".to_date(s text) RETURNS timestamp(0) LANGUAGE sql STABLE AS $$
  SELECT "ORV".parse_date(s, "ORV".session_date_elements(), "ORV".sysdate())
$$;
CREATE FUNCTION "ORV".to_date(v numeric, model text) RETURNS timestamp(0) LANGUAGE sql STABLE AS $$
  SELECT "ORV".to_date(CAST(trim_scale(v) AS text), model)
$$;
CREATE FUNCTION "ORV".to_date(v timestamp) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT CAST(v AS timestamp(0))
$$;

CREATE FUNCTION "ORV".dat(v timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE FUNCTION "ORV".dat(v date) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$ SELECT CAST(v AS timestamp) $$;
CREATE FUNCTION "ORV".dat(v text) RETURNS timestamp LANGUAGE sql STABLE AS $$ SELECT "ORV".to_date(v) $$;
-- A number read as a date is the engine's day number (days since 30/12/1899), as on the
-- embedded engine.
CREATE FUNCTION "ORV".dat(v numeric) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
  SELECT CAST(timestamp '1899-12-30' + CAST(v AS float8) * interval '1 day' AS timestamp(0))
$$;

-- TO_CHAR of a date.
CREATE FUNCTION "ORV".to_char(v timestamp, m text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT "ORV".format_date(v, "ORV".date_elements(m), "ORV".date_model_pg("ORV".date_elements(m)))
$$;

CREATE FUNCTION "ORV".to_char(v timestamp) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT "ORV".format_date(v, "ORV".session_date_elements())
$$;
CREATE FUNCTION "ORV".txt(v timestamp) RETURNS text LANGUAGE sql STABLE AS $$ SELECT "ORV".to_char(v) $$;
CREATE FUNCTION "ORV".txt(v date) RETURNS text LANGUAGE sql STABLE AS $$ SELECT "ORV".to_char(CAST(v AS timestamp)) $$;

-- TO_CHAR of a number with a model: D and G in the session's characters (or those given), L
-- its currency.
CREATE FUNCTION "ORV".to_char(v numeric, model text, nls text DEFAULT NULL) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT "ORV".format_number(v, "ORV".number_model(model), "ORV".nls_symbols(nls))
$$;
CREATE FUNCTION "ORV".to_char(v numeric) RETURNS text LANGUAGE sql STABLE AS $$ SELECT "ORV".txt(v) $$;
CREATE FUNCTION "ORV".to_char(v text) RETURNS text LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE FUNCTION "ORV".to_char(v text, model text, nls text DEFAULT NULL) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT "ORV".to_char("ORV".to_number(v), model, nls)
$$;

-- COUNT(DISTINCT x) OVER (...): the server's window aggregates take no DISTINCT.
CREATE FUNCTION "ORV".distinct_add(s anyarray, v anyelement) RETURNS anyarray LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN v IS NULL OR v = ANY(s) THEN s ELSE array_append(s, v) END
$$;
CREATE FUNCTION "ORV".distinct_count(s anyarray) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$
  SELECT CAST(COALESCE(cardinality(s), 0) AS bigint)
$$;
CREATE AGGREGATE "ORV".count_distinct(anyelement) (
  SFUNC = "ORV".distinct_add, STYPE = anyarray, FINALFUNC = "ORV".distinct_count, INITCOND = '{}');

-- A text written into a BLOB is its bytes.
CREATE FUNCTION "ORV".blob(v bytea) RETURNS bytea LANGUAGE sql IMMUTABLE AS $$ SELECT v $$;
CREATE FUNCTION "ORV".blob(v text) RETURNS bytea LANGUAGE sql IMMUTABLE AS $$ SELECT convert_to(v, 'UTF8') $$;

-- ---- texts ---------------------------------------------------------------------------------

CREATE FUNCTION "ORV".concat(a text, b text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT NULLIF(COALESCE(a, '') || COALESCE(b, ''), '')
$$;

CREATE FUNCTION "ORV".substr(s text, p numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN s IS NULL OR p IS NULL OR trunc(p) < -char_length(s) THEN NULL
              ELSE NULLIF(pg_catalog.substr(s, CAST(CASE WHEN trunc(p) > 0 THEN least(trunc(p), 2147483647)
                                                         WHEN trunc(p) = 0 THEN 1
                                                         ELSE char_length(s) + trunc(p) + 1 END AS integer)), '') END
$$;

CREATE FUNCTION "ORV".substr(s text, p numeric, l numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN s IS NULL OR p IS NULL OR l IS NULL OR trunc(l) < 1 OR trunc(p) < -char_length(s) THEN NULL
              ELSE NULLIF(pg_catalog.substr(s, CAST(CASE WHEN trunc(p) > 0 THEN least(trunc(p), 2147483647)
                                                         WHEN trunc(p) = 0 THEN 1
                                                         ELSE char_length(s) + trunc(p) + 1 END AS integer),
                                            CAST(least(trunc(l), 2147483647) AS integer)), '') END
$$;

-- HEXTORAW(s): the bytes the hexadecimal text spells; ORA-01465 for a character that is not a
-- hex digit or an odd count of them.
CREATE FUNCTION "ORV".hextoraw(s text) RETURNS bytea LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF s IS NULL THEN
    RETURN NULL;
  END IF;
  IF length(s) % 2 <> 0 OR s !~ '^[0-9A-Fa-f]*$' THEN
    PERFORM "ORV".raise('ORA-01465: invalid hex number');
  END IF;
  RETURN decode(s, 'hex');
END $$;

CREATE FUNCTION "ORV".instr(s text, sub text) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT CAST(strpos(s, sub) AS numeric)
$$;

-- INSTR(s, sub, position[, occurrence]): a negative position searches backwards from the end.
CREATE FUNCTION "ORV".instr(s text, sub text, p numeric, occurrence numeric DEFAULT 1) RETURNS numeric
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  len integer := char_length(s);
  n integer := char_length(sub);
  pos integer := trunc(p);
  occ integer := trunc(occurrence);
  found integer := 0;
  i integer;
BEGIN
  IF s IS NULL OR sub IS NULL OR p IS NULL OR occurrence IS NULL THEN
    RETURN NULL;
  END IF;
  IF pos = 0 THEN
    RETURN 0;
  END IF;
  IF occ < 1 THEN
    PERFORM "ORV".raise('ORA-01428: argument ''' || occ || ''' is out of range');
  END IF;
  IF pos > 0 THEN
    i := pos;
    WHILE i <= len - n + 1 LOOP
      IF pg_catalog.substr(s, i, n) = sub THEN
        found := found + 1;
        IF found = occ THEN RETURN i; END IF;
      END IF;
      i := i + 1;
    END LOOP;
  ELSE
    i := least(len + pos + 1, len - n + 1);
    WHILE i >= 1 LOOP
      IF pg_catalog.substr(s, i, n) = sub THEN
        found := found + 1;
        IF found = occ THEN RETURN i; END IF;
      END IF;
      i := i - 1;
    END LOOP;
  END IF;
  RETURN 0;
END $$;

CREATE FUNCTION "ORV".lpad(s text, n numeric, pad text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN s IS NULL OR n IS NULL OR pad IS NULL OR trunc(n) < 1 THEN NULL
              ELSE NULLIF(pg_catalog.lpad(s, CAST(least(trunc(n), 32767) AS integer), pad), '') END
$$;

CREATE FUNCTION "ORV".rpad(s text, n numeric, pad text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN s IS NULL OR n IS NULL OR pad IS NULL OR trunc(n) < 1 THEN NULL
              ELSE NULLIF(pg_catalog.rpad(s, CAST(least(trunc(n), 32767) AS integer), pad), '') END
$$;

CREATE FUNCTION "ORV".replace(s text, a text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT NULLIF(CASE WHEN a IS NULL THEN s ELSE pg_catalog.replace(s, a, '') END, '')
$$;

CREATE FUNCTION "ORV".replace(s text, a text, b text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT NULLIF(CASE WHEN a IS NULL THEN s ELSE pg_catalog.replace(s, a, COALESCE(b, '')) END, '')
$$;

-- TRIM(LEADING | TRAILING | BOTH set FROM s): the set is one character.
CREATE FUNCTION "ORV".trim(mode text, set text, s text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN set IS NULL OR s IS NULL THEN NULL
              WHEN char_length(set) <> 1 THEN "ORV".raise('ORA-30001: trim set should have only one character')
              WHEN mode = 'L' THEN NULLIF(ltrim(s, set), '')
              WHEN mode = 'T' THEN NULLIF(rtrim(s, set), '')
              ELSE NULLIF(btrim(s, set), '') END
$$;

-- LENGTH: a text's characters, a RAW's bytes, a number's or a date's text.
CREATE FUNCTION "ORV".length(v text) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT CAST(char_length(v) AS numeric) $$;
CREATE FUNCTION "ORV".length(v bytea) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT CAST(octet_length(v) AS numeric) $$;
CREATE FUNCTION "ORV".length(v numeric) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT CAST(char_length("ORV".txt(v)) AS numeric) $$;
CREATE FUNCTION "ORV".length(v timestamp) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT CAST(char_length("ORV".txt(v)) AS numeric) $$;
CREATE FUNCTION "ORV".length(v double precision) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT CAST(char_length("ORV".txt(v)) AS numeric) $$;

CREATE FUNCTION "ORV".translate(s text, f text, t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT NULLIF(pg_catalog.translate(s, f, t), '')
$$;

-- ---- numbers -------------------------------------------------------------------------------

CREATE FUNCTION "ORV".mod(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN b = 0 THEN a ELSE pg_catalog.mod(a, b) END
$$;

CREATE FUNCTION "ORV".sqrt(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN v < 0 THEN CAST("ORV".raise('ORA-01428: argument ''' || "ORV".txt(v) || ''' is out of range') AS numeric)
              ELSE pg_catalog.sqrt(v) END
$$;
CREATE FUNCTION "ORV".power(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN a < 0 AND b <> trunc(b)
              THEN CAST("ORV".raise('ORA-01428: argument ''' || "ORV".txt(a) || ''' is out of range') AS numeric)
              ELSE pg_catalog.power(a, b) END
$$;

CREATE FUNCTION "ORV".trunc(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT pg_catalog.trunc(v) $$;
CREATE FUNCTION "ORV".trunc(v numeric, d numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT pg_catalog.trunc(v, CAST(trunc(d) AS integer))
$$;
CREATE FUNCTION "ORV".round(v numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT pg_catalog.round(v) $$;
CREATE FUNCTION "ORV".round(v numeric, d numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT pg_catalog.round(v, CAST(trunc(d) AS integer))
$$;
CREATE FUNCTION "ORV".trunc(v text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT pg_catalog.trunc("ORV".num(v)) $$;
CREATE FUNCTION "ORV".round(v text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT pg_catalog.round("ORV".num(v)) $$;

-- ROWNUM <= :n, < :n, = :n as a row count.
CREATE FUNCTION "ORV".rownum_limit(v numeric, op text) RETURNS bigint LANGUAGE sql IMMUTABLE AS $$
  SELECT CAST(CASE WHEN v IS NULL THEN 0
                   WHEN op = '<=' THEN greatest(floor(v), 0)
                   WHEN op = '<' THEN greatest(ceil(v) - 1, 0)
                   WHEN v = 1 THEN 1 ELSE 0 END AS bigint)
$$;
CREATE FUNCTION "ORV".rownum_limit(v text, op text) RETURNS bigint LANGUAGE sql STABLE AS $$
  SELECT "ORV".rownum_limit("ORV".num(v), op)
$$;

-- A quotient as NUMBER keeps it: twenty digits of a hundred, so 1/3 has 40 threes and 10/3 38
-- decimals (the server's own keeps about 20). Taken from the quotient to 60 decimals.
CREATE FUNCTION "ORV".quotient(q numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT trim_scale(round(q, CASE WHEN q = 0 THEN 0
                                  WHEN abs(q) >= 1 THEN 40 - 2 * ((char_length(CAST(trunc(abs(q)) AS text)) + 1) / 2)
                                  ELSE 40 + 2 * (char_length(substring(CAST(abs(q) AS text) FROM '^0\.(0*)')) / 2) END))
$$;
CREATE FUNCTION "ORV".div(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT "ORV".quotient(CAST(a AS numeric(1000, 60)) / b)
$$;
CREATE FUNCTION "ORV".div(a text, b text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT "ORV".div("ORV".num(a), "ORV".num(b)) $$;
CREATE FUNCTION "ORV".div(a text, b numeric) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT "ORV".div("ORV".num(a), b) $$;
CREATE FUNCTION "ORV".div(a numeric, b text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT "ORV".div(a, "ORV".num(b)) $$;

-- Arithmetic where an operand is not known to be a number: a text is read as a number, a date
-- moves by days, two dates differ by days.
CREATE FUNCTION "ORV".date_add(d timestamp, n numeric) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT "ORV".in_range(d + CAST(n AS float8) * interval '1 day')
$$;
CREATE FUNCTION "ORV".days_between(a timestamp, b timestamp) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT "ORV".div(EXTRACT(EPOCH FROM (date_trunc('second', a) - date_trunc('second', b))), 86400)
$$;

CREATE FUNCTION "ORV".add(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT a + b $$;
CREATE FUNCTION "ORV".add(a text, b text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT "ORV".num(a) + "ORV".num(b) $$;
CREATE FUNCTION "ORV".add(a text, b numeric) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT "ORV".num(a) + b $$;
CREATE FUNCTION "ORV".add(a numeric, b text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT a + "ORV".num(b) $$;
CREATE FUNCTION "ORV".add(a timestamp, b numeric) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT "ORV".date_add(a, b)
$$;
CREATE FUNCTION "ORV".add(a numeric, b timestamp) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT "ORV".date_add(b, a)
$$;
CREATE FUNCTION "ORV".add(a timestamp, b text) RETURNS timestamp(0) LANGUAGE sql STABLE AS $$
  SELECT "ORV".date_add(a, "ORV".num(b))
$$;

CREATE FUNCTION "ORV".sub(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT a - b $$;
CREATE FUNCTION "ORV".sub(a text, b text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT "ORV".num(a) - "ORV".num(b) $$;
CREATE FUNCTION "ORV".sub(a text, b numeric) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT "ORV".num(a) - b $$;
CREATE FUNCTION "ORV".sub(a numeric, b text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT a - "ORV".num(b) $$;
CREATE FUNCTION "ORV".sub(a timestamp, b numeric) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT "ORV".date_add(a, -b)
$$;
CREATE FUNCTION "ORV".sub(a timestamp, b text) RETURNS timestamp(0) LANGUAGE sql STABLE AS $$
  SELECT "ORV".date_add(a, -"ORV".num(b))
$$;
CREATE FUNCTION "ORV".sub(a timestamp, b timestamp) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT "ORV".days_between(a, b)
$$;

CREATE FUNCTION "ORV".mul(a numeric, b numeric) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT a * b $$;
CREATE FUNCTION "ORV".mul(a text, b text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT "ORV".num(a) * "ORV".num(b) $$;
CREATE FUNCTION "ORV".mul(a text, b numeric) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT "ORV".num(a) * b $$;
CREATE FUNCTION "ORV".mul(a numeric, b text) RETURNS numeric LANGUAGE sql STABLE AS $$ SELECT a * "ORV".num(b) $$;

-- ---- dates ---------------------------------------------------------------------------------

CREATE FUNCTION "ORV".last_day(d timestamp) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT CAST(date_trunc('month', d) + interval '1 month' - interval '1 day' + (d - date_trunc('day', d)) AS timestamp(0))
$$;

CREATE FUNCTION "ORV".add_months(d timestamp, n numeric) RETURNS timestamp(0) LANGUAGE sql IMMUTABLE AS $$
  SELECT "ORV".in_range(CASE WHEN date_trunc('day', d) = date_trunc('day', "ORV".last_day(d))
                             THEN "ORV".last_day(d + make_interval(months => CAST(trunc(n) AS integer)))
                             ELSE d + make_interval(months => CAST(trunc(n) AS integer)) END)
$$;

-- Whole months when both days are the same day of the month or both are last days, else the
-- rest in 31sts of a month.
CREATE FUNCTION "ORV".months_between(a timestamp, b timestamp) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL
              WHEN EXTRACT(DAY FROM a) = EXTRACT(DAY FROM b)
                   OR (date_trunc('day', a) = date_trunc('day', "ORV".last_day(a))
                       AND date_trunc('day', b) = date_trunc('day', "ORV".last_day(b)))
                THEN CAST((EXTRACT(YEAR FROM a) - EXTRACT(YEAR FROM b)) * 12 + EXTRACT(MONTH FROM a) - EXTRACT(MONTH FROM b) AS numeric)
              ELSE CAST((EXTRACT(YEAR FROM a) - EXTRACT(YEAR FROM b)) * 12 + EXTRACT(MONTH FROM a) - EXTRACT(MONTH FROM b) AS numeric)
                   + (EXTRACT(DAY FROM a) - EXTRACT(DAY FROM b)) / 31
                   + (EXTRACT(EPOCH FROM (a - date_trunc('day', a))) - EXTRACT(EPOCH FROM (b - date_trunc('day', b)))) / 86400 / 31
         END
$$;

-- NEXT_DAY(d, day): the first day after d with that English name (or its first three letters).
CREATE FUNCTION "ORV".next_day(d timestamp, day text) RETURNS timestamp(0) LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  names text[] := ARRAY['SUNDAY', 'MONDAY', 'TUESDAY', 'WEDNESDAY', 'THURSDAY', 'FRIDAY', 'SATURDAY'];
  want integer;
  u text := upper(btrim(day));
BEGIN
  IF d IS NULL OR day IS NULL THEN
    RETURN NULL;
  END IF;
  FOR i IN 1..7 LOOP
    IF names[i] = u OR (char_length(u) >= 3 AND left(names[i], char_length(u)) = u) THEN
      want := i - 1;
    END IF;
  END LOOP;
  IF want IS NULL THEN
    PERFORM "ORV".raise('ORA-01846: not a valid day of the week');
  END IF;
  RETURN CAST(d + ((want - CAST(EXTRACT(DOW FROM d) AS integer) + 6) % 7 + 1) * interval '1 day' AS timestamp(0));
END $$;
