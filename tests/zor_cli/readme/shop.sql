CREATE TABLE orders (id INTEGER, customer TEXT);
INSERT INTO orders VALUES (7, 'Ana'), (8, 'Rui');
