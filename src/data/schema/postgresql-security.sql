-- Server-side access rules of a PostgreSQL database whose accounts are server logins.
--
-- Run by tavrelo-prepare-server (scripts/prepare-server) as the database owner, in one
-- transaction together with the checks and logins it makes; every statement can run
-- again, so the preparation is repeated after each upgrade. Roles are shared by the whole
-- cluster: the two group roles are created once, the rights they get are this database's.
--
-- Who is who:
--   the owner (a superuser or a member of the tables' owner)  everything, no rule applies
--   tavrelo_kullanici  staff accounts (KULLANICILAR.TURU other than 'Firma')
--   tavrelo_firma      customer accounts (TURU = 'Firma'): their assigned firms only
--   tavrelo_kapi       the gate login: may only ask whether an account still waits for a login
-- An account's login is named exactly as KULLANICILAR.KULLANICI_ADI and is tagged with a
-- comment 'tavrelo:<database>'; only tagged logins are ever altered, renamed or dropped.

DO $$
BEGIN
    BEGIN
        CREATE ROLE tavrelo_kullanici NOLOGIN;
    EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL;
    END;
    BEGIN
        CREATE ROLE tavrelo_firma NOLOGIN;
    EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL;
    END;
END $$;

-- Nobody but the owner and the groups reaches anything.
DO $$
BEGIN
    EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database());
END $$;
REVOKE ALL ON SCHEMA public FROM PUBLIC;
REVOKE ALL ON ALL TABLES IN SCHEMA public FROM PUBLIC, tavrelo_kullanici, tavrelo_firma;
REVOKE ALL ON ALL SEQUENCES IN SCHEMA public FROM PUBLIC, tavrelo_kullanici, tavrelo_firma;
REVOKE ALL ON ALL FUNCTIONS IN SCHEMA public FROM PUBLIC;
GRANT USAGE ON SCHEMA public TO tavrelo_kullanici, tavrelo_firma;

-- Login names become role names: one account per name, no longer than a role name may be.
CREATE UNIQUE INDEX IF NOT EXISTS ux_kullanicilar_kullanici_adi ON kullanicilar (kullanici_adi);
DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname = 'ck_kullanicilar_kullanici_adi_uzunlugu'
                                                 AND conrelid = 'kullanicilar'::regclass) THEN
        ALTER TABLE kullanicilar ADD CONSTRAINT ck_kullanicilar_kullanici_adi_uzunlugu
            CHECK (octet_length(kullanici_adi) <= 63);
    END IF;
END $$;

-- Who is calling ---------------------------------------------------------------------

-- Whether the session belongs to the owner side: a superuser or a member of the tables' owner.
CREATE OR REPLACE FUNCTION tavrelo_sahip() RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT coalesce((SELECT rolsuper FROM pg_roles WHERE rolname = session_user), false)
        OR pg_has_role(session_user, (SELECT relowner FROM pg_class WHERE oid = 'public.tpuantaj'::regclass), 'MEMBER')
$$;

-- The caller's account (KULLANICILAR.KIMLIK), NULL when the session is no account's login.
CREATE OR REPLACE FUNCTION tavrelo_hesap() RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT kimlik FROM kullanicilar WHERE kullanici_adi = session_user ORDER BY kimlik LIMIT 1
$$;

-- Whether the caller's flag holds exactly the value the program stores for a set flag.
CREATE OR REPLACE FUNCTION tavrelo_yetki(p_bayrak text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT coalesce((SELECT to_jsonb(y) ->> lower(p_bayrak) FROM kullaniciyetkileri y
                     WHERE y.kullanicino = tavrelo_hesap()::text LIMIT 1) = 'Evet', false)
$$;

-- Whether the session is a customer login.
CREATE OR REPLACE FUNCTION tavrelo_firma_mi() RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT pg_has_role(session_user, 'tavrelo_firma', 'MEMBER')
$$;

-- The firms assigned to the caller's account.
CREATE OR REPLACE FUNCTION tavrelo_firmalarim() RETURNS SETOF integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT firmano FROM kullanicifirmalar WHERE kullanicino = tavrelo_hesap() AND firmano IS NOT NULL
$$;

-- The version of these rules; its presence tells the program the database is prepared.
CREATE OR REPLACE FUNCTION tavrelo_hazir() RETURNS integer
LANGUAGE sql IMMUTABLE AS $$ SELECT 1 $$;

-- Logins ------------------------------------------------------------------------------

-- Whether a role of that name exists and is a login this database's preparation made.
CREATE OR REPLACE FUNCTION tavrelo_bizim_giris(p_ad text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT EXISTS (SELECT 1 FROM pg_roles r
                   WHERE r.rolname = p_ad AND NOT r.rolsuper
                     AND shobj_description(r.oid, 'pg_authid') = 'tavrelo:' || current_database())
$$;

CREATE OR REPLACE FUNCTION tavrelo_ad_gecerli(p_ad text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$
    SELECT p_ad IS NOT NULL AND p_ad <> '' AND octet_length(p_ad) <= 63 AND p_ad !~* '^pg_'
$$;

-- Puts a tagged login in the group of its account's type and lets it connect here.
CREATE OR REPLACE FUNCTION tavrelo_grubu_ayarla(p_ad text, p_turu text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    v_grup text;
    v_oteki text;
BEGIN
    v_grup := CASE WHEN p_turu = 'Firma' THEN 'tavrelo_firma' ELSE 'tavrelo_kullanici' END;
    v_oteki := CASE WHEN p_turu = 'Firma' THEN 'tavrelo_kullanici' ELSE 'tavrelo_firma' END;
    IF pg_has_role(p_ad, v_oteki, 'MEMBER') THEN
        EXECUTE format('REVOKE %I FROM %I', v_oteki, p_ad);
    END IF;
    IF NOT pg_has_role(p_ad, v_grup, 'MEMBER') THEN
        EXECUTE format('GRANT %I TO %I', v_grup, p_ad);
    END IF;
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO %I', current_database(), p_ad);
END $$;

-- Sets the password of an account's login, creating the login when it has none yet. Only
-- a SCRAM-SHA-256 verifier is taken, never a clear text; the caller needs "Ayarlar Girebilir".
CREATE OR REPLACE FUNCTION tavrelo_hesap_sifresi(p_kullanici_no integer, p_dogrulayici text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    v_ad text;
    v_turu text;
BEGIN
    IF NOT tavrelo_sahip() AND NOT tavrelo_yetki('KAyarlar') THEN
        RAISE EXCEPTION USING ERRCODE = 'insufficient_privilege', MESSAGE = 'Bu işlem için yetkiniz yoktur.';
    END IF;
    IF p_dogrulayici IS NULL
       OR p_dogrulayici !~ '^SCRAM-SHA-256\$[0-9]+:[A-Za-z0-9+/]+=*\$[A-Za-z0-9+/]+=*:[A-Za-z0-9+/]+=*$' THEN
        RAISE EXCEPTION USING ERRCODE = 'invalid_parameter_value',
            MESSAGE = 'Şifre sunucuya yalnız SCRAM-SHA-256 doğrulayıcısı olarak verilebilir.';
    END IF;
    SELECT kullanici_adi, turu INTO v_ad, v_turu FROM kullanicilar WHERE kimlik = p_kullanici_no;
    IF NOT FOUND THEN
        RAISE EXCEPTION USING ERRCODE = 'no_data_found', MESSAGE = 'Kullanıcı hesabı bulunamadı.';
    END IF;
    IF NOT tavrelo_ad_gecerli(v_ad) THEN
        RAISE EXCEPTION USING ERRCODE = 'invalid_name',
            MESSAGE = format('"%s" sunucu girişi adı olamaz (boş, "pg_" ile başlıyor ya da 63 bayttan uzun).', v_ad);
    END IF;
    IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = v_ad) THEN
        IF NOT tavrelo_bizim_giris(v_ad) THEN
            RAISE EXCEPTION USING ERRCODE = 'duplicate_object',
                MESSAGE = format('Sunucuda "%s" adında bu veritabanına ait olmayan bir giriş var.', v_ad);
        END IF;
    ELSE
        EXECUTE format('CREATE ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE INHERIT NOREPLICATION NOBYPASSRLS',
                       v_ad);
        EXECUTE format('COMMENT ON ROLE %I IS %L', v_ad, 'tavrelo:' || current_database());
    END IF;
    EXECUTE format('ALTER ROLE %I PASSWORD %L', v_ad, p_dogrulayici);
    PERFORM tavrelo_grubu_ayarla(v_ad, v_turu);
END $$;

-- Whether an account of that name exists and still waits for its login: what the login
-- window asks through the gate login after a refused password.
CREATE OR REPLACE FUNCTION tavrelo_giris_bekliyor(p_ad text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = public, pg_temp AS $$
    SELECT EXISTS (SELECT 1 FROM kullanicilar WHERE kullanici_adi = p_ad) AND NOT tavrelo_bizim_giris(p_ad)
$$;

-- Renaming an account renames its login, changing its type moves the login to the other
-- group, deleting the account drops the login.
CREATE OR REPLACE FUNCTION tavrelo_hesap_girisini_izle() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    IF TG_OP = 'DELETE' THEN
        IF tavrelo_bizim_giris(OLD.kullanici_adi) THEN
            BEGIN
                EXECUTE format('REASSIGN OWNED BY %I TO %I', OLD.kullanici_adi,
                               (SELECT pg_get_userbyid(relowner) FROM pg_class WHERE oid = 'public.tpuantaj'::regclass));
                EXECUTE format('DROP OWNED BY %I', OLD.kullanici_adi);
            EXCEPTION WHEN insufficient_privilege THEN
                NULL; -- a login owns nothing it could have made; its rights go below
            END;
            EXECUTE format('REVOKE ALL ON DATABASE %I FROM %I', current_database(), OLD.kullanici_adi);
            EXECUTE format('DROP ROLE %I', OLD.kullanici_adi);
        END IF;
        RETURN OLD;
    END IF;
    IF NEW.kullanici_adi IS DISTINCT FROM OLD.kullanici_adi AND tavrelo_bizim_giris(OLD.kullanici_adi) THEN
        IF NOT tavrelo_ad_gecerli(NEW.kullanici_adi) THEN
            RAISE EXCEPTION USING ERRCODE = 'invalid_name',
                MESSAGE = format('"%s" sunucu girişi adı olamaz (boş, "pg_" ile başlıyor ya da 63 bayttan uzun).',
                                 NEW.kullanici_adi);
        END IF;
        EXECUTE format('ALTER ROLE %I RENAME TO %I', OLD.kullanici_adi, NEW.kullanici_adi);
    END IF;
    IF NEW.turu IS DISTINCT FROM OLD.turu AND tavrelo_bizim_giris(NEW.kullanici_adi) THEN
        PERFORM tavrelo_grubu_ayarla(NEW.kullanici_adi, NEW.turu);
    END IF;
    RETURN NEW;
END $$;
DROP TRIGGER IF EXISTS tavrelo_hesap_girisini_izle ON kullanicilar;
CREATE TRIGGER tavrelo_hesap_girisini_izle AFTER UPDATE OR DELETE ON kullanicilar
    FOR EACH ROW EXECUTE FUNCTION tavrelo_hesap_girisini_izle();

-- Accounts, their flags and their firms change only for a caller holding "Ayarlar Girebilir".
CREATE OR REPLACE FUNCTION tavrelo_hesap_koruma() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    IF NOT tavrelo_sahip() AND NOT tavrelo_yetki('KAyarlar') THEN
        RAISE EXCEPTION USING ERRCODE = 'insufficient_privilege', MESSAGE = 'Bu işlem için yetkiniz yoktur.';
    END IF;
    RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
END $$;
DROP TRIGGER IF EXISTS tavrelo_hesap_koruma ON kullanicilar;
CREATE TRIGGER tavrelo_hesap_koruma BEFORE INSERT OR UPDATE OR DELETE ON kullanicilar
    FOR EACH ROW EXECUTE FUNCTION tavrelo_hesap_koruma();
DROP TRIGGER IF EXISTS tavrelo_hesap_koruma ON kullaniciyetkileri;
CREATE TRIGGER tavrelo_hesap_koruma BEFORE INSERT OR UPDATE OR DELETE ON kullaniciyetkileri
    FOR EACH ROW EXECUTE FUNCTION tavrelo_hesap_koruma();
DROP TRIGGER IF EXISTS tavrelo_hesap_koruma ON kullanicifirmalar;
CREATE TRIGGER tavrelo_hesap_koruma BEFORE INSERT OR UPDATE OR DELETE ON kullanicifirmalar
    FOR EACH ROW EXECUTE FUNCTION tavrelo_hesap_koruma();

-- Timesheet rows: deleting needs "Pauntaj Siler" (approved rows too); the approval marks
-- need "Puantaj Onaylar", the payment marks "Puantaj Ödeme Onay"; on an approved row
-- nothing but those marks changes; a customer edits day cells only with "Pauntaj Düzenler".
CREATE OR REPLACE FUNCTION tavrelo_puantaj_koruma() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    v_isaretler constant text[] := ARRAY['onaylandi_mi', 'onaylayan', 'onay_tarihi',
                                          'odendi_mi', 'odeme_yapan', 'odeme_tarihi'];
BEGIN
    IF tavrelo_sahip() THEN
        RETURN CASE WHEN TG_OP = 'DELETE' THEN OLD ELSE NEW END;
    END IF;
    IF TG_OP = 'DELETE' THEN
        IF NOT tavrelo_yetki('KPuantajSil') THEN
            RAISE EXCEPTION USING ERRCODE = 'insufficient_privilege', MESSAGE = 'Bu işlem için yetkiniz yoktur.';
        END IF;
        RETURN OLD;
    END IF;
    IF (NEW.onaylandi_mi, NEW.onaylayan, NEW.onay_tarihi) IS DISTINCT FROM (OLD.onaylandi_mi, OLD.onaylayan, OLD.onay_tarihi)
       AND NOT tavrelo_yetki('KPuantajOnay') THEN
        RAISE EXCEPTION USING ERRCODE = 'insufficient_privilege', MESSAGE = 'Bu işlem için yetkiniz yoktur.';
    END IF;
    IF (NEW.odendi_mi, NEW.odeme_yapan, NEW.odeme_tarihi) IS DISTINCT FROM (OLD.odendi_mi, OLD.odeme_yapan, OLD.odeme_tarihi)
       AND NOT tavrelo_yetki('KPuantajOdemeOnay') THEN
        RAISE EXCEPTION USING ERRCODE = 'insufficient_privilege', MESSAGE = 'Bu işlem için yetkiniz yoktur.';
    END IF;
    IF (to_jsonb(NEW) - v_isaretler) IS DISTINCT FROM (to_jsonb(OLD) - v_isaretler) THEN
        IF OLD.onaylandi_mi = 'Evet' THEN
            RAISE EXCEPTION USING ERRCODE = 'insufficient_privilege',
                MESSAGE = 'Onaylanmış puantaj satırında yalnız onay ve ödeme bilgileri değişebilir.';
        END IF;
        IF tavrelo_firma_mi() AND NOT tavrelo_yetki('KPuantajDuzenle') THEN
            RAISE EXCEPTION USING ERRCODE = 'insufficient_privilege', MESSAGE = 'Bu işlem için yetkiniz yoktur.';
        END IF;
    END IF;
    RETURN NEW;
END $$;
DROP TRIGGER IF EXISTS tavrelo_puantaj_koruma ON tpuantaj;
CREATE TRIGGER tavrelo_puantaj_koruma BEFORE UPDATE OR DELETE ON tpuantaj
    FOR EACH ROW EXECUTE FUNCTION tavrelo_puantaj_koruma();

-- Functions: the groups call only these; the gate login only asks about waiting accounts.
GRANT EXECUTE ON FUNCTION tavrelo_sahip(), tavrelo_hesap(), tavrelo_yetki(text), tavrelo_firma_mi(),
    tavrelo_firmalarim(), tavrelo_hazir(), tavrelo_hesap_sifresi(integer, text)
    TO tavrelo_kullanici, tavrelo_firma;
-- The row policies ask it for every role the owner may have granted rights.
GRANT EXECUTE ON FUNCTION tavrelo_firma_mi() TO PUBLIC;
-- The gate login (made by the preparation before this script) connects and asks one question.
DO $$
BEGIN
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO tavrelo_kapi', current_database());
END $$;
GRANT USAGE ON SCHEMA public TO tavrelo_kapi;
GRANT EXECUTE ON FUNCTION tavrelo_giris_bekliyor(text) TO tavrelo_kapi;

-- Staff: every business table; of the accounts, never the password column.
GRANT SELECT, INSERT, UPDATE, DELETE ON firmalar, projeler, guzergahlar, araclar, tpuantaj, nakit_hareket,
    kullaniciyetkileri, kullanicifirmalar, giris_loglar,
    firma_bilgileri, firma_vergi, fatura_sira, e_faturalar, e_fatura_satirlari TO tavrelo_kullanici;
GRANT SELECT (kimlik, kullanici_adi, turu, gorunen_ad),
      INSERT (kullanici_adi, sifre, turu, gorunen_ad),
      UPDATE (kullanici_adi, sifre, turu, gorunen_ad), DELETE ON kullanicilar TO tavrelo_kullanici;
GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO tavrelo_kullanici;

-- Customers: firms, projects, the routes and timesheet rows without the owner's side
-- (owner price, vehicle owner), their own account, flags and firms; day cells and the
-- note of their rows; a login record. Nothing of vehicles, vouchers or invoices.
DO $$
BEGIN
    EXECUTE (SELECT format('GRANT SELECT (%s) ON tpuantaj TO tavrelo_firma', string_agg(quote_ident(column_name), ', '))
             FROM information_schema.columns
             WHERE table_schema = 'public' AND table_name = 'tpuantaj'
               AND column_name NOT IN ('arabaci_tutar', 'arac_sahibi'));
    EXECUTE (SELECT format('GRANT SELECT (%s) ON guzergahlar TO tavrelo_firma', string_agg(quote_ident(column_name), ', '))
             FROM information_schema.columns
             WHERE table_schema = 'public' AND table_name = 'guzergahlar'
               AND column_name NOT IN ('arabaci', 'arac_sahibi'));
    EXECUTE (SELECT format('GRANT UPDATE (%s, aciklama) ON tpuantaj TO tavrelo_firma',
                           string_agg(format('g%s', d), ', ' ORDER BY d))
             FROM generate_series(1, 31) AS d);
END $$;
GRANT SELECT ON firmalar, projeler, kullaniciyetkileri, kullanicifirmalar TO tavrelo_firma;
GRANT SELECT (kimlik, kullanici_adi, turu, gorunen_ad) ON kullanicilar TO tavrelo_firma;
GRANT INSERT (kullanici_adi, giris_tarihi) ON giris_loglar TO tavrelo_firma;

-- Rows: a customer sees its assigned firms' rows and its own account; everyone else (the
-- staff, the owner, any role the owner granted rights) sees every row.
ALTER TABLE tpuantaj ENABLE ROW LEVEL SECURITY;
ALTER TABLE firmalar ENABLE ROW LEVEL SECURITY;
ALTER TABLE projeler ENABLE ROW LEVEL SECURITY;
ALTER TABLE guzergahlar ENABLE ROW LEVEL SECURITY;
ALTER TABLE kullanicilar ENABLE ROW LEVEL SECURITY;
ALTER TABLE kullaniciyetkileri ENABLE ROW LEVEL SECURITY;
ALTER TABLE kullanicifirmalar ENABLE ROW LEVEL SECURITY;

DROP POLICY IF EXISTS tavrelo_tum_satirlar ON tpuantaj;
CREATE POLICY tavrelo_tum_satirlar ON tpuantaj USING ((SELECT NOT tavrelo_firma_mi()));
DROP POLICY IF EXISTS tavrelo_firma_satirlari ON tpuantaj;
CREATE POLICY tavrelo_firma_satirlari ON tpuantaj TO tavrelo_firma
    USING (firma_kimlik IN (SELECT f::text FROM tavrelo_firmalarim() AS f));

DROP POLICY IF EXISTS tavrelo_tum_satirlar ON firmalar;
CREATE POLICY tavrelo_tum_satirlar ON firmalar USING ((SELECT NOT tavrelo_firma_mi()));
DROP POLICY IF EXISTS tavrelo_firma_satirlari ON firmalar;
CREATE POLICY tavrelo_firma_satirlari ON firmalar TO tavrelo_firma
    USING (kimlik IN (SELECT tavrelo_firmalarim()));

DROP POLICY IF EXISTS tavrelo_tum_satirlar ON projeler;
CREATE POLICY tavrelo_tum_satirlar ON projeler USING ((SELECT NOT tavrelo_firma_mi()));
DROP POLICY IF EXISTS tavrelo_firma_satirlari ON projeler;
CREATE POLICY tavrelo_firma_satirlari ON projeler TO tavrelo_firma
    USING (firma_kodu IN (SELECT tavrelo_firmalarim()));

DROP POLICY IF EXISTS tavrelo_tum_satirlar ON guzergahlar;
CREATE POLICY tavrelo_tum_satirlar ON guzergahlar USING ((SELECT NOT tavrelo_firma_mi()));
DROP POLICY IF EXISTS tavrelo_firma_satirlari ON guzergahlar;
CREATE POLICY tavrelo_firma_satirlari ON guzergahlar TO tavrelo_firma
    USING (firma_kimlik IN (SELECT tavrelo_firmalarim()));

DROP POLICY IF EXISTS tavrelo_tum_satirlar ON kullanicilar;
CREATE POLICY tavrelo_tum_satirlar ON kullanicilar USING ((SELECT NOT tavrelo_firma_mi()));
DROP POLICY IF EXISTS tavrelo_firma_satirlari ON kullanicilar;
CREATE POLICY tavrelo_firma_satirlari ON kullanicilar TO tavrelo_firma
    USING (kullanici_adi = session_user);

DROP POLICY IF EXISTS tavrelo_tum_satirlar ON kullaniciyetkileri;
CREATE POLICY tavrelo_tum_satirlar ON kullaniciyetkileri USING ((SELECT NOT tavrelo_firma_mi()));
DROP POLICY IF EXISTS tavrelo_firma_satirlari ON kullaniciyetkileri;
CREATE POLICY tavrelo_firma_satirlari ON kullaniciyetkileri TO tavrelo_firma
    USING (kullanicino = (SELECT tavrelo_hesap()::text));

DROP POLICY IF EXISTS tavrelo_tum_satirlar ON kullanicifirmalar;
CREATE POLICY tavrelo_tum_satirlar ON kullanicifirmalar USING ((SELECT NOT tavrelo_firma_mi()));
DROP POLICY IF EXISTS tavrelo_firma_satirlari ON kullanicifirmalar;
CREATE POLICY tavrelo_firma_satirlari ON kullanicifirmalar TO tavrelo_firma
    USING (kullanicino = (SELECT tavrelo_hesap()));

-- Logins made before this run (a restored database, an earlier version) follow their
-- account's type again.
DO $$
DECLARE
    v record;
BEGIN
    FOR v IN SELECT kullanici_adi, turu FROM kullanicilar WHERE tavrelo_bizim_giris(kullanici_adi) LOOP
        PERFORM tavrelo_grubu_ayarla(v.kullanici_adi, v.turu);
    END LOOP;
END $$;
